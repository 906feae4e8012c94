// Copying the selection to the clipboard and pasting it back as new items.
#include <QXmlStreamReader>

#include "edit_fixture.h"

namespace {

// Gives the first blob with that name. A missing name adds a non-fatal failure and returns null,
// so the test runs on: callers assert the pointer before they use it.
TBlob* Named(const std::vector<TBlob*>& blobs, const std::string& name) {
  for (TBlob* b : blobs)
    if (b->Name() == name) return b;
  ADD_FAILURE() << "no blob named " << name;
  return nullptr;
}

}  // namespace

// Beta, function 3, is copied alone, and each clipboard format is then checked by itself: the
// record, the table, the vector picture and the bitmap. The closing checks are that copying puts
// the cursor back, leaves the clipboard closed and does not count as a change to the document.
TEST_F(EditTest, CopyOfOneBlobHandsOverOneRecordOneLineAndAPictureOfTheWholeDiagram) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  const platform::Cursor before = ui.Peer(drawing()).cursor;
  Choose(cmd::EditCopy);

  EXPECT_EQ(Records(), "\"<Function>\",0,3,1,1,300,0,400,100,\"2\",\"Beta\",\"\",\"\",0\n");
  EXPECT_EQ(Table(), "Blob (1)\t1\t\"2\"\t\"Beta\"\t\"\"\t\"\"\n");
  // The picture's frame is the whole diagram (0, 0, 400, 100), not the selection.
  EXPECT_NE(Block(platform::CF_METAFILEPICT).find("viewBox=\"0 0 402 102\""), std::string::npos);
  const auto png = clipboard().GetData(platform::CF_PNG);
  // The size is asserted first because the next line reads bytes 1 to 3. A PNG starts with one
  // non-text byte, and the letters follow it.
  ASSERT_TRUE(png && png->size() > 8);
  EXPECT_EQ(std::string(png->begin() + 1, png->begin() + 4), "PNG");
  EXPECT_EQ(ui.Peer(drawing()).cursor, before);
  EXPECT_FALSE(clipboard().isOpen());
  EXPECT_EQ(doc().HasChanged, 0u);
}

// The picture is a well-formed drawing of the selected items alone, texts kept as text
// and laid out with the widths the last repaint measured.
TEST_F(EditTest, CopiedPictureIsWellFormedAndHoldsTheSelectedTexts) {
  Diagram(kTwoBlobsAndAnEdge);
  // The repaint has to come before the copy, since it is what measures the character widths the
  // picture's text is laid out with.
  ui.PaintPending();
  Select({&Function(3), doc().EdgeList.Find(1)});
  Choose(cmd::EditCopy);

  QXmlStreamReader xml(QByteArray::fromStdString(Block(platform::CF_METAFILEPICT)));
  std::vector<std::string> texts;
  // The reader also reports its end at a syntax error, so a malformed picture ends the loop rather
  // than hanging it, and the hasError check then fails. An element nested inside a text element is
  // an error too, because readElementText accepts none by default.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
      texts.push_back(xml.readElementText().toStdString());
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Alpha and Inner are in the diagram but not selected, so a text of theirs here would mean that
  // the picture had been drawn from the whole diagram.
  EXPECT_EQ(texts, (std::vector<std::string>{"2 | Beta", "<e1>Flow"}));
}

TEST_F(EditTest, PastedCopiesLandThirtyUnitsDownAndRightWithNewIdentifiersAndAloneSelected) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(1), &Function(3)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  // The fixture's own functions are 1, 2 and 3, so whatever else the list holds came from the
  // paste.
  const auto copies = Others(doc().FuncList, {&Function(1), &Function(2), &Function(3)});
  ASSERT_EQ(copies.size(), 2u);
  TBlob* alpha = Named(copies, "Alpha");
  TBlob* beta = Named(copies, "Beta");
  ASSERT_TRUE(alpha && beta);
  EXPECT_EQ(alpha->Rect(), SetRect(30, 30, 230, 130));
  EXPECT_EQ(beta->Rect(), SetRect(330, 30, 430, 130));
  // The key is the user's text and is copied as it stands; only the identifier has to be new,
  // which is why the two are checked apart.
  EXPECT_EQ(alpha->Key(), "1");
  EXPECT_EQ(beta->Key(), "2");
  for (TBlob* copy : copies) EXPECT_GT(copy->Id(), 3);
  EXPECT_NE(alpha->Id(), beta->Id());
  EXPECT_EQ(Selected(), (std::vector<Object*>{alpha, beta}));
  EXPECT_EQ(Function(1).Rect(), SetRect(0, 0, 200, 100));
  // One paste counts as one change, however many items it brings.
  EXPECT_EQ(doc().HasChanged, 1u);
}

// Alpha's copy lands at (30, 30, 230, 130), over much of Inner at (20, 40, 80, 90). Inner must not
// be taken over by the copy, and the copy, which itself lies largely on the original, must not
// become a child of it.
TEST_F(EditTest, PastingABlobOverItsOriginalLeavesTheOriginalsChildrenInTheirPlace) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(1)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  const TBlob& inner = Function(2);
  EXPECT_EQ(inner.Level(), 2);
  EXPECT_EQ(inner.ParentId(), 1);
  EXPECT_EQ(inner.HierarchyLabel(), "1.1");
  const auto copies = Others(doc().FuncList, {&Function(1), &Function(2), &Function(3)});
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->Level(), 1);
  EXPECT_EQ(copies[0]->ParentId(), 0);
}

TEST_F(EditTest, ABlobPastedWithItsChildStaysItsParent) {
  Diagram(kTwoBlobsAndAnEdge);
  // With the child picked first, its parent's copy cannot be counted on to exist when the child is
  // pasted, so the link has to hold whatever the order.
  Select({&Function(2), &Function(1)});  // the child first
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  const auto copies = Others(doc().FuncList, {&Function(1), &Function(2), &Function(3)});
  ASSERT_EQ(copies.size(), 2u);
  TBlob* alpha = Named(copies, "Alpha");
  TBlob* inner = Named(copies, "Inner");
  ASSERT_TRUE(alpha && inner);
  EXPECT_EQ(inner->Level(), 2);
  // The parent is the copy's new identifier, not the 1 that Inner's original refers to, which
  // still names the original Alpha.
  EXPECT_EQ(inner->ParentId(), alpha->Id());
  EXPECT_EQ(inner->Rect(), SetRect(50, 70, 110, 120));
  EXPECT_EQ(Function(2).ParentId(), 1);
  EXPECT_EQ(Function(2).Level(), 2);
}

// Whichever order the user picked the edge and its blobs in, the copy joins the copies.
class EdgeWithItsBlobs : public EditTest, public ::testing::WithParamInterface<bool> {};

// An attachment is held on both sides: the edge stores the identifier and kind of the blob at each
// end, and the blob lists the edge with a pointer. Both sides are checked, since an edge with the
// right identifiers but missing from the blob's list would not follow when the blob moves.
TEST_P(EdgeWithItsBlobs, ComesBackAttachedToTheCopiesOfItsBlobs) {
  Diagram(kTwoBlobsAndAnEdge);
  if (GetParam()) Select({&Function(1), &Function(3), &Edge(1)});
  else Select({&Edge(1), &Function(1), &Function(3)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  const auto copies = Others(doc().FuncList, {&Function(1), &Function(2), &Function(3)});
  const auto edges = EdgesOtherThan({&Edge(1)});
  ASSERT_EQ(edges.size(), 1u);
  TBlob* alpha = Named(copies, "Alpha");
  TBlob* beta = Named(copies, "Beta");
  ASSERT_TRUE(alpha && beta);
  const TEdge& pasted = *edges[0];
  EXPECT_EQ(pasted.StartId(), alpha->Id());
  EXPECT_EQ(pasted.StartKind(), kind::Function);
  EXPECT_EQ(pasted.EndId(), beta->Id());
  // The original runs from (200, 50) to (300, 50); both ends move with the blobs' copies by 30
  // each way.
  EXPECT_EQ(pasted.Start(), (POINT{230, 80}));
  EXPECT_EQ(pasted.End(), (POINT{330, 80}));
  ASSERT_EQ(alpha->StartingEdges().count(), 1u);
  EXPECT_EQ(alpha->StartingEdges()[0].Pointer, &pasted);
  ASSERT_EQ(beta->EndingEdges().count(), 1u);
  EXPECT_EQ(beta->EndingEdges()[0].Pointer, &pasted);
  // The original keeps its own blobs.
  ASSERT_EQ(Function(1).StartingEdges().count(), 1u);
  EXPECT_EQ(Function(1).StartingEdges()[0].Pointer, &Edge(1));

  // Moving the pasted blob now carries the pasted edge.
  {
    // The step lives in its own block, so it is closed before the edge is looked at.
    TStep step(doc().History, "Move");
    alpha->MoveBy(POINT{0, 10});
  }
  // Only y changes, from 80 to 90, as the blob moved by (0, 10).
  EXPECT_EQ(pasted.Start(), (POINT{230, 90}));
}

INSTANTIATE_TEST_SUITE_P(SelectionOrders, EdgeWithItsBlobs, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BlobsFirst" : "EdgeFirst"; });

// The shift of 30 units applies to blobs and to the edges attached to their copies. An edge copied
// without any blob has nothing to follow, so its points come back unchanged, exactly over the
// original.
TEST_F(EditTest, AnEdgeCopiedAloneComesBackFreeAtItsOldPlace) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Edge(1)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  const auto edges = EdgesOtherThan({&Edge(1)});
  ASSERT_EQ(edges.size(), 1u);
  const TEdge& pasted = *edges[0];
  EXPECT_NE(pasted.Id(), 1);
  EXPECT_EQ(pasted.StartId(), 0);
  EXPECT_EQ(pasted.EndId(), 0);
  EXPECT_EQ(pasted.Start(), Edge(1).Start());
  EXPECT_EQ(pasted.End(), Edge(1).End());
  EXPECT_EQ(pasted.Points(), Edge(1).Points());
  EXPECT_EQ(Selected(), (std::vector<Object*>{edges[0]}));
  // The free copy's ends lie on Alpha and Beta, yet it must not attach to them: each blob still
  // lists just the original edge.
  EXPECT_EQ(Function(1).StartingEdges().count(), 1u);
  EXPECT_EQ(Function(3).EndingEdges().count(), 1u);
}

TEST_F(EditTest, PastingTwiceGivesTwoSetsOfCopiesWithDifferentIdentifiers) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);
  Choose(cmd::EditPaste);

  const auto copies = Others(doc().FuncList, {&Function(1), &Function(2), &Function(3)});
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0]->Id(), copies[1]->Id());
  EXPECT_EQ(copies[0]->Rect(), SetRect(330, 30, 430, 130));
  // Both pastes start from the same clipboard record, so the second lands on top of the first and
  // not 30 units further on.
  EXPECT_EQ(copies[1]->Rect(), SetRect(330, 30, 430, 130));
  // The second paste replaces the selection, leaving the first copy unselected.
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_EQ(doc().HasChanged, 2u);
}

TEST_F(EditTest, CutRemovesTheItemsAndPasteBringsThemBack) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3), &Edge(1)});
  Choose(cmd::EditCut);

  EXPECT_EQ(doc().FuncList.Find(3), nullptr);
  EXPECT_TRUE(doc().EdgeList.empty());
  // Alpha was not cut, so it has to drop its pointer to the edge that was.
  EXPECT_TRUE(Function(1).StartingEdges().empty());
  EXPECT_EQ(Count(Records(), "\"<Function>\""), 1u);
  EXPECT_EQ(Count(Records(), "\"<Edge>\""), 1u);
  EXPECT_EQ(Count(Table(), "\n"), 2u);
  EXPECT_EQ(doc().HasChanged, 1u);

  Choose(cmd::EditPaste);
  const auto copies = Others(doc().FuncList, {&Function(1), &Function(2)});
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->Name(), "Beta");
  // Identifier 3 is free after the cut, but the list moves on and does not hand it out again here,
  // whereas the edge below does come back as 1.
  EXPECT_GT(copies[0]->Id(), 3);
  EXPECT_EQ(copies[0]->Rect(), SetRect(330, 30, 430, 130));
  ASSERT_EQ(doc().EdgeList.count(), 1u);
  const TEdge& edge = doc().EdgeList.at(0);
  EXPECT_EQ(edge.Id(), 1);  // nothing carries its identifier any more
  EXPECT_EQ(edge.StartId(), 0);  // Alpha was not cut with it
  EXPECT_EQ(edge.EndId(), copies[0]->Id());
  // With its start free, the edge follows its end blob whole.
  EXPECT_EQ(edge.Start(), (POINT{230, 80}));
  EXPECT_EQ(edge.End(), (POINT{330, 80}));
  EXPECT_EQ(doc().HasChanged, 2u);
}

// An end lying on an edge stays on the copy of that edge when it was pasted too.
struct EdgeOnEdgeCase {
  const char* story;
  std::vector<int16> selected;  // edge identifiers, in selection order
  // True where the branch's start is expected on the pasted copy of Flow, false where it should
  // come back free.
  bool staysOnCopy;
};

class EdgeOnEdge : public EditTest, public ::testing::WithParamInterface<EdgeOnEdgeCase> {};

TEST_P(EdgeOnEdge, KeepsItsEndOnThePastedEdgeOrFreesIt) {
  Diagram(kTwoBlobsAndAnEdge);
  // Adds edge 2 to the diagram already loaded. It starts on edge 1 (kind 5) at (250, 50), halfway
  // along Flow, and its other end, at (250, 150), is free.
  Diagram("\"<Edge>\",1,5,0,0,2,5,250,50,250,150,0,30,0,30,\"e2\",\"Branch\",\"\",\"\",0\r\n");
  ASSERT_EQ(Edge(1).StartingEdges().count(), 1u);
  // Edges are selected one call at a time so that they are picked in the order the case lists.
  for (int16 id : GetParam().selected) Select({&Edge(id)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  TEdge* branch = nullptr;
  TEdge* flow = nullptr;
  // The conditional picks which of the two pointers to assign. When the branch was copied alone,
  // flow stays null, so it is asserted only in the cases that expect it.
  for (TEdge* e : EdgesOtherThan({&Edge(1), &Edge(2)})) (e->Name() == "Branch" ? branch : flow) = e;
  ASSERT_NE(branch, nullptr);
  if (GetParam().staysOnCopy) {
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(branch->StartId(), flow->Id());
    EXPECT_EQ(branch->StartKind(), 5);
    ASSERT_EQ(flow->StartingEdges().count(), 1u);
    EXPECT_EQ(flow->StartingEdges()[0].Pointer, branch);
  } else {
    // The original Flow still exists with identifier 1, but the copy is freed rather than attached
    // to it.
    EXPECT_EQ(branch->StartId(), 0);
    EXPECT_EQ(branch->StartKind(), 0);
  }
  ASSERT_EQ(Edge(1).StartingEdges().count(), 1u);  // the original keeps only its own
  EXPECT_EQ(Edge(1).StartingEdges()[0].Pointer, &Edge(2));
}

INSTANTIATE_TEST_SUITE_P(
    Stories, EdgeOnEdge,
    ::testing::Values(EdgeOnEdgeCase{"BothEdges", {1, 2}, true},
                      EdgeOnEdgeCase{"BranchPickedBeforeTheEdgeItLiesOn", {2, 1}, true},
                      EdgeOnEdgeCase{"BranchAlone", {2}, false}),
    [](const auto& info) { return std::string(info.param.story); });

// Edge i joins blob i to blob i + 1, so 5000 blobs make a chain of 4999 edges and 9999 selected
// items. In such a chain each edge's start blob has exactly one starting edge and its end blob
// exactly one ending edge, so a wrongly matched identifier shows up in the counts.
TEST_F(EditTest, APasteOfFiveThousandBlobsBringsThemAllWithTheEdgesBetweenThem) {
  std::string block;
  for (int i = 1; i <= 5000; ++i) {
    // Blobs are 4 wide at a pitch of 6, so none overlap, and x runs from -29994 to 0, inside the
    // 16-bit plane.
    const int x = i * 6 - 30000;
    block += "\"<Process>\",0," + std::to_string(16000 + i) + ",1,2," + std::to_string(x) + ",0," +
             std::to_string(x + 4) + ",40,\"k\",\"\",\"\",\"\",0\n";
  }
  for (int i = 1; i < 5000; ++i)
    block += "\"<Edge>\"," + std::to_string(16000 + i) + ",2," + std::to_string(16001 + i) + ",2," + std::to_string(i) +
             ",5,0,0,0,0,1,1,1,1,\"\",\"\",\"\",\"\",0\n";
  PutRecords(block);
  Choose(cmd::EditPaste);

  EXPECT_EQ(doc().ProcList.count(), 5000u);
  ASSERT_EQ(doc().EdgeList.count(), 4999u);
  EXPECT_EQ(Selected().size(), 9999u);
  for (const TEdge& e : doc().EdgeList) {
    ASSERT_NE(e.StartId(), 0) << "edge " << e.Id();
    EXPECT_EQ(doc().ProcList.Find(e.StartId())->StartingEdges().count(), 1u);
    EXPECT_EQ(doc().ProcList.Find(e.EndId())->EndingEdges().count(), 1u);
  }
  EXPECT_TRUE(ui.messageBoxes.empty());
}

// Each blob is given the list's NextId once that is raised past the identifier read, or
// the lowest free identifier where that is taken or past the end; the blobs of one paste
// never share one.
struct PastedIdsCase {
  const char* story;
  const char* diagram;
  std::vector<int> read, given;
};

// GoogleTest finds this by argument type and prints the story in a failure, instead of the raw
// bytes of the struct.
inline void PrintTo(const PastedIdsCase& c, std::ostream* os) { *os << c.story; }

class PastedIds : public EditTest, public ::testing::WithParamInterface<PastedIdsCase> {};

TEST_P(PastedIds, FollowTheListsNextIdentifier) {
  const PastedIdsCase& c = GetParam();
  Diagram(c.diagram);
  std::string block;
  for (int id : c.read)
    block += "\"<Function>\",0," + std::to_string(id) + ",1,1,0,0,4,4,\"k\",\"\",\"\",\"\",0\n";
  PutRecords(block);
  Choose(cmd::EditPaste);

  std::vector<int> given;
  // The cast holds because the block contains only function records. The selection is compared in
  // order, so it must follow the order of the records.
  for (Object* item : Selected()) given.push_back(static_cast<TBlob*>(item)->Id());
  EXPECT_EQ(given, c.given);
  EXPECT_TRUE(ui.messageBoxes.empty());
}

// In the first case the given identifiers skip, 8, 10, 12, 14, which is expected. In the second,
// 32766 gives 32767; the next would pass the end of the range, so the lowest free one is used, and
// that is 1 because only 2, 5, 7, 9 and 32767 are taken.
INSTANTIATE_TEST_SUITE_P(
    Stories, PastedIds,
    ::testing::Values(PastedIdsCase{"IntoAnEmptyEditor", "", {7, 8, 9, 10}, {8, 10, 12, 14}},
                      PastedIdsCase{"PastTheLastIdentifier",
                                    "\"<Function>\",0,2,1,1,0,0,1,1,\"\",\"\",\"\",\"\",0\r\n"
                                    "\"<Function>\",0,5,1,1,0,0,1,1,\"\",\"\",\"\",\"\",0\r\n"
                                    "\"<Function>\",0,7,1,1,0,0,1,1,\"\",\"\",\"\",\"\",0\r\n"
                                    "\"<Function>\",0,9,1,1,0,0,1,1,\"\",\"\",\"\",\"\",0\r\n",
                                    {32766, 32767},
                                    {32767, 1}}),
    [](const auto& info) { return std::string(info.param.story); });

TEST_F(EditTest, WhenTheListHasNoIdentifierLeftTheRestIsPastedAndTheUserTold) {
  // Fills every positive 16-bit identifier. The counter is an int because an int16 could never
  // exceed 32767 and end the loop. Blobs 5 units wide sit on a grid with a pitch of 10, 180 to a
  // row, so none overlap.
  for (int id = 1; id <= 32767; ++id) {
    const RECT r = SetRect(id % 180 * 10, id / 180 * 10, id % 180 * 10 + 5, id / 180 * 10 + 5);
    doc().FuncList.add(std::make_unique<TBlob>(doc(), 0, static_cast<int16>(id), 1, 1, r, "k", "", "", ""));
  }
  PutRecords("\"<Function>\",0,5,1,1,0,0,4,4,\"f\",\"Full\",\"\",\"\",0\n"
             "\"<Function>\",0,6,1,1,0,0,4,4,\"f\",\"Full\",\"\",\"\",0\n"
             "\"<Process>\",0,16000,1,2,0,0,40,40,\"p\",\"Room\",\"\",\"\",0\n");
  Choose(cmd::EditPaste);

  EXPECT_EQ(doc().FuncList.count(), 32767u);
  // Functions and processes number their items separately, so the process still finds room after
  // two functions have failed: one failure must not end the paste.
  ASSERT_EQ(doc().ProcList.count(), 1u);
  EXPECT_EQ(Selected(), (std::vector<Object*>{&doc().ProcList.at(0)}));
  // The two failures are reported together in one message, not one box each.
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().caption, "Paste");
  EXPECT_EQ(ui.LastMessageBox().text, "The diagram has no identifiers left: 2 items were not pasted.");
  EXPECT_EQ(doc().HasChanged, 1u);
}

TEST_F(EditTest, ACopyFromADiagramSpreadOverThePlaneKeepsItsBitmapSmall) {
  // The blob is 60000 units a side; at two pixels a unit its bitmap would have over 14 billion
  // pixels.
  Diagram("\"<Function>\",0,1,1,1,-30000,-30000,30000,30000,\"1\",\"Wide\",\"\",\"\",0\r\n");
  Select({&Function(1)});
  Choose(cmd::EditCopy);
  const auto png = clipboard().GetData(platform::CF_PNG);
  ASSERT_TRUE(png && png->size() > 24);
  // PNG stores its numbers high byte first. Width is at bytes 16 to 19 and height at 20 to 23,
  // hence the size check above.
  auto be32 = [&](std::size_t at) {
    return (*png)[at] << 24 | (*png)[at + 1] << 16 | (*png)[at + 2] << 8 | (*png)[at + 3];
  };
  EXPECT_EQ(be32(16), 4096);  // the header's width and height
  EXPECT_EQ(be32(20), 4096);
  EXPECT_NE(Block(platform::CF_METAFILEPICT).find("viewBox=\"0 0 60002 60002\""), std::string::npos);
}

// The bitmap is drawn at two pixels a unit, or finer on a screen that scales by more,
// and never beyond 4096 pixels along its longer side.
TEST(CopiedBitmap, IsDrawnAtTwoPixelsAUnitOrTheScreensScaleUpTo4096) {
  struct Case {
    double screenScale;
    const char* records;
    std::uint32_t width, height;
  };
  // The frame is the diagram plus 2 units each way. At scale 1 the first case gives 402 x 2 = 804
  // by 204; at scale 3, 402 x 3 = 1206 by 306. The last would be 6004 wide, so it is held to 4096,
  // and its height follows in proportion: 1002 x 4096 / 3002 = 1367.
  const Case cases[] = {
      {1.0, "\"<Function>\",0,1,1,1,0,0,400,100,\"1\",\"A\",\"\",\"\",0\r\n", 804, 204},
      {3.0, "\"<Function>\",0,1,1,1,0,0,400,100,\"1\",\"A\",\"\",\"\",0\r\n", 1206, 306},
      {1.0, "\"<Function>\",0,1,1,1,0,0,3000,1000,\"1\",\"A\",\"\",\"\",0\r\n", 4096, 1367},
  };
  for (const Case& c : cases) {
    // Each case builds its own backend and sets the scale before the application starts on it. The
    // backend is declared first so that it outlives the application.
    platform::headless::HeadlessBackend ui;
    ui.devicePixelRatio = c.screenScale;
    TTessalyApp app(ui, {});
    app.Run();
    io::ReadRecords(app.doc(), c.records);
    TDrawWindow& drawing = *app.MainWindow()->DrawWindow;
    auto dc = drawing.GetDC();
    drawing.SetView(*dc);
    selection::addnShow(app.doc(), &*app.doc().FuncList.begin(), *dc);
    app.MainWindow()->SendCommand(cmd::EditCopy);
    const auto png = ui.memoryClipboard().GetData(platform::CF_PNG);
    ASSERT_TRUE(png && png->size() > 24);
    auto be32 = [&](std::size_t at) {
      return std::uint32_t{(*png)[at]} << 24 | (*png)[at + 1] << 16 | (*png)[at + 2] << 8 | (*png)[at + 3];
    };
    EXPECT_EQ(be32(16), c.width) << c.screenScale;
    EXPECT_EQ(be32(20), c.height) << c.screenScale;
  }
}

// Function 5 and process 5 share a number, and the edge runs from the process (kind 2) to the
// function (kind 1). Matching ends by identifier alone could attach both to the same blob or swap
// them; kind and identifier have to be matched together.
TEST_F(EditTest, BlobsOfTheTwoKindsWithOneIdentifierEachKeepTheirOwnEdgeEnds) {
  Diagram("\"<Function>\",0,5,1,1,0,0,100,100,\"1\",\"F\",\"\",\"\",0\r\n"
          "\"<Process>\",0,5,1,2,300,0,400,100,\"1\",\"P\",\"\",\"\",0\r\n"
          "\"<Edge>\",5,2,5,1,1,5,300,50,100,50,-30,0,-30,0,\"\",\"\",\"\",\"\",0\r\n");
  Select({&Function(5), &Process(5), &Edge(1)});
  Choose(cmd::EditCopy);
  Choose(cmd::EditPaste);

  const auto functions = Others(doc().FuncList, {&Function(5)});
  const auto processes = Others(doc().ProcList, {&Process(5)});
  const auto edges = EdgesOtherThan({&Edge(1)});
  ASSERT_EQ(functions.size(), 1u);
  ASSERT_EQ(processes.size(), 1u);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0]->StartId(), processes[0]->Id());
  EXPECT_EQ(edges[0]->EndId(), functions[0]->Id());
  EXPECT_EQ(processes[0]->StartingEdges().count(), 1u);
  EXPECT_EQ(functions[0]->EndingEdges().count(), 1u);
  EXPECT_EQ(edges[0]->Start(), (POINT{330, 80}));
  EXPECT_EQ(edges[0]->End(), (POINT{130, 80}));
}

// The font is far larger than the picture: both pictures are still made.
class HugeFontCopy : public EditTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HugeFontCopy, GivesTheRecordAndBothPictures) {
  // The only item is a free edge from (0, 0) to (1, 1), so the picture is about one unit in size
  // while its text is up to 32768 high.
  Diagram(std::string("\"<Font>\",") + GetParam() +
          ",\"Arial\",34\r\n\"<Edge>\",0,0,0,0,1,5,0,0,1,1,0,0,0,0,\"E1\",\"flows\",\"\",\"\",0\r\n");
  Select({&Edge(1)});
  Choose(cmd::EditCopy);
  const auto png = clipboard().GetData(platform::CF_PNG);
  ASSERT_TRUE(png && png->size() > 8);
  EXPECT_EQ(std::string(png->begin() + 1, png->begin() + 4), "PNG");
  EXPECT_NE(Block(platform::CF_METAFILEPICT).find("<svg"), std::string::npos);
  EXPECT_EQ(Records().substr(0, 8), "\"<Edge>\"");
}

// Both ends of the 16-bit range are included; -32768 is the one height whose positive counterpart
// does not fit in 16 bits.
INSTANTIATE_TEST_SUITE_P(FontHeights, HugeFontCopy, ::testing::Values("-32768", "-16600", "-1000", "32767"));

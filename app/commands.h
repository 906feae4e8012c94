#pragma once
// Command numbers of the menu, the accelerators and the commands the program sends
// itself.
namespace cmd {
constexpr int FileNew = 24329;
constexpr int FileOpen = 24330;
constexpr int FileSave = 24333;
constexpr int FileSaveAs = 24334;
constexpr int FilePrint = 24343;
constexpr int Exit = 24340;
constexpr int EditCut = 24320;
constexpr int EditCopy = 24321;
constexpr int EditPaste = 24322;
constexpr int EditDelete = 24323;
constexpr int EditUndo = 24326;
constexpr int EditRedo = 24327;
constexpr int EditRedraw = 24344;
constexpr int OptionDisplay = 24361;
constexpr int OptionFonts = 24345;
constexpr int HelpContents = 24363;
constexpr int HelpAbout = 24348;
constexpr int SelectButton = 24349;
constexpr int ZoomOut = 24346;
constexpr int Cancel = 24364;  // Escape: cancels the gesture held, else clears the selection
// Added to the menu and the keys.
constexpr int FileExport = 24380;
constexpr int EditSelectAll = 24381;
constexpr int ZoomInStep = 24382;   // Ctrl+=: one step in about the centre
constexpr int ZoomOutStep = 24383;  // Ctrl+-: one step out
constexpr int ScrollLeft = 24384;
constexpr int ScrollRight = 24385;
constexpr int ScrollUp = 24386;
constexpr int ScrollDown = 24387;
constexpr int PageUp = 24388;
constexpr int PageDown = 24389;
constexpr int FileRecentMenu = 24390;  // names the "Recent Files" submenu
constexpr int FileRecentFirst = 24391;  // its items, the most recent first
constexpr int kRecentFiles = 8;
constexpr int FileRecentLast = FileRecentFirst + kRecentFiles - 1;
constexpr int OptionOutline = 24410;  // F4: shows or hides the outline
constexpr int EditFind = 24411;       // Ctrl+F
constexpr int EditFindNext = 24412;   // F3
constexpr int FileImportList = 24413;  // a new drawing made from a list
constexpr int FileExportBook = 24430;  // the model book: one PDF or web pages
constexpr int EditCheck = 24440;     // F7: the problems panel
constexpr int EditRenumber = 24441;  // Renumber Children
constexpr int EditDetails = 24450;      // the context menu's Details...: the double-click's dialog
constexpr int ZoomToSelection = 24451;  // Ctrl+2, and the context menu's Zoom to Item
constexpr int OptionSmooth = 24452;     // Option > Smooth Drawing
constexpr int ContextMenuKey = 24453;   // the menu key and Shift+F10: the drawing's context menu
}  // namespace cmd

#pragma once
// A whole XML document read into a tree by Qt's stream reader, which checks that it is
// well-formed XML 1.0: every character allowed, every tag closed, every name declared.
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xmltree {

struct Element {
  std::string name;  // as written, with its prefix ("y:ShapeNode")
  std::map<std::string, std::string> attributes;
  std::string text;  // the characters directly inside, UTF-8
  std::vector<std::unique_ptr<Element>> children;
  const Element* parent = nullptr;

  bool Has(const std::string& attribute) const { return attributes.count(attribute) != 0; }
  std::string operator[](const std::string& attribute) const {
    const auto it = attributes.find(attribute);
    return it == attributes.end() ? std::string() : it->second;
  }
  const Element* Child(std::string_view n) const {
    for (const auto& c : children)
      if (c->name == n) return c.get();
    return nullptr;
  }
  std::vector<const Element*> All(std::string_view n) const {
    std::vector<const Element*> out;
    for (const auto& c : children)
      if (c->name == n) out.push_back(c.get());
    return out;
  }
  // Every element below this one with the name, at any depth, in document order.
  void Find(std::string_view n, std::vector<const Element*>& out) const {
    for (const auto& c : children) {
      if (c->name == n) out.push_back(c.get());
      c->Find(n, out);
    }
  }
};

// The document element, or null with `error` saying where the XML is broken.
inline std::unique_ptr<Element> Parse(const std::string& bytes, std::string* error) {
  QXmlStreamReader in(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  std::unique_ptr<Element> root;
  Element* open = nullptr;
  while (!in.atEnd()) {
    switch (in.readNext()) {
      case QXmlStreamReader::StartElement: {
        auto e = std::make_unique<Element>();
        e->name = in.qualifiedName().toString().toStdString();
        for (const QXmlStreamAttribute& a : in.attributes())
          e->attributes[a.qualifiedName().toString().toStdString()] = a.value().toString().toStdString();
        e->parent = open;
        Element* raw = e.get();
        if (open) open->children.push_back(std::move(e));
        else root = std::move(e);
        open = raw;
        break;
      }
      case QXmlStreamReader::EndElement: open = const_cast<Element*>(open->parent); break;
      case QXmlStreamReader::Characters:
        if (open) open->text += in.text().toString().toStdString();
        break;
      default: break;
    }
  }
  if (in.hasError()) {
    *error = in.errorString().toStdString() + " at line " + std::to_string(in.lineNumber()) + ", column " +
             std::to_string(in.columnNumber());
    return nullptr;
  }
  return root;
}

}  // namespace xmltree

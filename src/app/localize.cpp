/*
 * Walks a widget tree to swap placeholder texts for the message table's texts, and separately
 * gives the same tree a configured font family. For each widget, its writable string properties
 * are tried first. Then come the items of combo boxes, list widgets, tab widgets and tab bars, and
 * the lines of text edits. Children are visited depth first through children(), and only those
 * that are widgets are entered.
 */
#include "app/localize.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "app/message_table.h"

namespace korva {
namespace {

QString Replace(const QString& text, const MessageTable& table) {
  std::string bytes = text.toStdString();
  // A text for which the table reports no placeholder number (a negative one) is returned as it
  // was.
  if (table.PlaceholderNumber(bytes) < 0) return text;
  return QString::fromStdString(table.Localize(bytes));
}

QString ReplaceLines(const QString& text, const MessageTable& table) {
  // Each line is tried on its own, so a text edit holding two placeholder lines gets both
  // replaced.
  QStringList lines = text.split('\n');
  for (QString& line : lines) line = Replace(line, table);
  return lines.join('\n');
}

void LocalizeProperties(QWidget* widget, const MessageTable& table) {
  const QMetaObject* meta = widget->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    QMetaProperty property = meta->property(i);
    // Only writable QString properties can take a replacement; properties of other types and
    // read-only ones are skipped.
    if (property.metaType().id() != QMetaType::QString || !property.isWritable()) continue;
    // The text edits' contents are their lines, handled below.
    if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
      if (qstrcmp(property.name(), "html") == 0 || qstrcmp(property.name(), "markdown") == 0 ||
          qstrcmp(property.name(), "plainText") == 0)
        continue;
    }
    QString value = property.read(widget).toString();
    QString replaced = Replace(value, table);
    // A property is written only when its text actually changed, so unchanged properties' setters
    // are never called.
    if (replaced != value) property.write(widget, replaced);
  }
}

void LocalizeItems(QWidget* widget, const MessageTable& table) {
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    for (int i = 0; i < combo->count(); ++i)
      combo->setItemText(i, Replace(combo->itemText(i), table));
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setText(Replace(list->item(i)->text(), table));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, Replace(tabs->tabText(i), table));
  } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
    for (int i = 0; i < bar->count(); ++i) bar->setTabText(i, Replace(bar->tabText(i), table));
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    // setPlainText replaces the whole content, so any formatting in a rich text edit is lost once
    // any of its lines changes.
    QString text = rich->toPlainText();
    QString replaced = ReplaceLines(text, table);
    if (replaced != text) rich->setPlainText(replaced);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    QString text = memo->toPlainText();
    QString replaced = ReplaceLines(text, table);
    if (replaced != text) memo->setPlainText(replaced);
  }
}

}  // namespace

void LocalizeCaptions(QWidget* widget, const MessageTable& table) {
  if (widget == nullptr) return;
  LocalizeProperties(widget, table);
  LocalizeItems(widget, table);
  for (QObject* child : widget->children())
    if (auto* w = qobject_cast<QWidget*>(child)) LocalizeCaptions(w, table);
}

void ApplyFonts(QWidget* widget, const std::string& fontName, int charSet) {
  if (widget == nullptr) return;
  // A Wingdings button and a top-level window keep their own fonts, but the recursion below still
  // gives the font to their children.
  bool keep = qobject_cast<QAbstractButton*>(widget) != nullptr &&
              widget->font().family().compare("Wingdings", Qt::CaseInsensitive) == 0;
  if (!keep && !widget->isWindow()) {
    QFont font = widget->font();
    font.setFamily(QString::fromStdString(fontName));
    widget->setFont(font);
    // Only the low byte of charSet is stored: 0x1CC is kept as 0xCC.
    widget->setProperty("fontCharSet", charSet & 0xFF);
  }
  for (QObject* child : widget->children())
    if (auto* w = qobject_cast<QWidget*>(child)) ApplyFonts(w, fontName, charSet);
}

}  // namespace korva

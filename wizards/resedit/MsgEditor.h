// The message-table editor ("Message Table Editor"): name, code, severity,
// facility and one text per language of the message selected in the main
// window, with the language and facility commands.
#pragma once

#include <cstdint>
#include <map>

#include "wizards/resedit/ItemEditor.h"
#include "wizards/resedit/core/MessageResource.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace vesper::resedit {

class TMsgEditor : public TKeyedEditor<TMessageResource> {
 public:
  explicit TMsgEditor(TResEditr& main);

  void LoadRow(int row) override;
  void ClearFields() override;

  // The language commands; refused while the fields hold changes not yet
  // added or stored, and for a language the list holds already.
  void LanguageAddClick();
  void LanguageChangeClick();
  void LanguageDeleteClick();
  void FacilityClick();

  // The language whose text the text field shows (a row of the languages).
  void SelectLanguage(int index);
  // True while the fields hold changes not yet added or stored.
  bool Unsaved() const { return unsaved_; }

 private:
  TMessageResource& Items() const override;
  TEntryFields Fields() const override;
  TMessageEntry FieldsEntry() const override;
  void Stored() override;
  void FillLanguages(int select);
  void FillFacilities();
  bool RefusedWhileUnsaved();
  // A language in the list at another row than `exceptRow` is refused with a message.
  bool RefusedAsListed(const TNameValue& lang, int exceptRow);
  // After a language command changed the project.
  void LanguagesChanged(int select);
  void Edited();
  uint32_t ShownLanguage() const;

  QComboBox *severity_, *facility_;
  QTreeWidget* languages_;
  QPlainTextEdit* text_;
  std::map<uint32_t, std::string> texts_;  // by language id; unset ones take the first's
  std::string storedTexts_;  // the loaded entry's texts (segments of removed languages stay)
  bool loading_ = false;
  bool unsaved_ = false;
};

}  // namespace vesper::resedit

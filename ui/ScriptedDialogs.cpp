/*
 * Stands in for the dialogs service in tests, answering each prompt from a queue of scripted
 * expectations instead of showing a window. Constructing TScriptedDialogs installs it through
 * SetDialogs, and the destructor runs Verify and then restores the previous service. A test queues
 * expectations through the Expect calls and can narrow them with TExpectedPrompt setters such as
 * Text and Caption. Every Do method builds a TPrompt and records it, and Take matches it in order
 * against the front of the queue. An unexpected, out-of-order or mismatching prompt becomes a
 * gtest failure, and the dialog then gives a fallback answer: false, mrCancel or SafeAnswer.
 */
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QPrinter>
#include <QWidget>

#include "ui/QtText.h"

namespace vesper {

namespace {

const char* TypeName(TMsgDlgType type) {
  switch (type) {
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    case mtWarning: return "warning";
    case mtError: return "error";
  }
  // Reached only for a value outside the enum's named cases.
  return "?";
}

std::string ButtonsName(TMsgDlgButtons buttons) {
  std::string out;
  // The button names are joined with '/' in the order that ButtonsOf returns them.
  for (TModalResult r : ButtonsOf(buttons)) {
    if (!out.empty()) out += '/';
    out += ModalResultName(r);
  }
  return out;
}

std::string Describe(const TPrompt& p) {
  std::string out = std::string(PromptKindName(p.kind)) + " prompt, caption \"" + p.caption +
                    "\", text \"" + p.text + "\"";
  // Message prompts also name their type, buttons and default button; other kinds show only kind,
  // caption and text.
  if (p.kind == pkMessage)
    out += std::string(", ") + TypeName(p.type) + ", " + ButtonsName(p.buttons) + ", default " +
           ModalResultName(p.defaultButton);
  return out;
}

template <typename T, typename Name>
void CheckField(std::string& out, const char* what, const std::optional<T>& expected,
                const T& actual, Name name) {
  // Only fields the test set, meaning the optional holds a value, are compared; each difference
  // appends "; what expected X, got Y".
  if (expected && *expected != actual)
    out += std::string("; ") + what + " expected " + name(*expected) + ", got " + name(actual);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

const char* PromptKindName(TPromptKind kind) {
  switch (kind) {
    case pkMessage: return "message";
    case pkInput: return "input";
    case pkOpen: return "open";
    case pkSave: return "save";
    case pkFolder: return "folder";
    case pkFont: return "font";
    case pkColor: return "colour";
    case pkPrint: return "print";
    case pkPrinterSetup: return "printer set-up";
    case pkFind: return "find";
    case pkModal: return "modal window";
  }
  return "?";
}

TExpectedPrompt& TExpectedPrompt::Text(std::string text) {
  text_ = std::move(text);
  return *this;
}

TExpectedPrompt& TExpectedPrompt::Caption(std::string caption) {
  caption_ = std::move(caption);
  return *this;
}

TExpectedPrompt& TExpectedPrompt::Type(TMsgDlgType type) {
  type_ = type;
  return *this;
}

TExpectedPrompt& TExpectedPrompt::Buttons(TMsgDlgButtons buttons) {
  buttons_ = buttons;
  return *this;
}

TExpectedPrompt& TExpectedPrompt::DefaultButton(TModalResult button) {
  defaultButton_ = button;
  return *this;
}

std::string TExpectedPrompt::Mismatch(const TPrompt& p) const {
  std::string out;
  CheckField(out, "text", text_, p.text, Quoted);
  CheckField(out, "caption", caption_, p.caption, Quoted);
  CheckField(out, "type", type_, p.type, [](TMsgDlgType t) { return std::string(TypeName(t)); });
  CheckField(out, "buttons", buttons_, p.buttons, ButtonsName);
  CheckField(out, "default button", defaultButton_, p.defaultButton,
             [](TModalResult r) { return std::string(ModalResultName(r)); });
  // substr(2) drops the "; " before the first mismatch; an empty result means every set field
  // matched.
  return out.empty() ? out : out.substr(2);
}

// previous_ keeps the service that was active before, so nested scripted dialogs restore the
// services in reverse order.
TScriptedDialogs::TScriptedDialogs() : previous_(SetDialogs(this)) {}

TScriptedDialogs::~TScriptedDialogs() {
  // Leftover expectations are reported first, and the earlier service is restored after that.
  Verify();
  SetDialogs(previous_);
}

TExpectedPrompt& TScriptedDialogs::Expect(TPromptKind kind) {
  expected_.emplace_back(kind);
  // The returned reference lets a test chain Text, Caption and other checks onto this expectation.
  return expected_.back();
}

TExpectedPrompt& TScriptedDialogs::ExpectMessage(TModalResult answer) {
  TExpectedPrompt& e = Expect(pkMessage);
  e.result_ = answer;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectInput(std::optional<std::string> answer) {
  TExpectedPrompt& e = Expect(pkInput);
  // A nullopt answer scripts a cancel, and the value is then unused.
  e.accept_ = answer.has_value();
  e.value_ = answer.value_or("");
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectOpen(std::vector<std::string> files, int filterIndex) {
  TExpectedPrompt& e = Expect(pkOpen);
  // An empty file list scripts a cancel.
  e.accept_ = !files.empty();
  e.files_ = std::move(files);
  e.filterIndex_ = filterIndex;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectSave(std::optional<std::string> file, int filterIndex) {
  TExpectedPrompt& e = Expect(pkSave);
  e.accept_ = file.has_value();
  if (file) e.files_.push_back(*file);
  e.filterIndex_ = filterIndex;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectFolder(std::optional<std::string> folder) {
  TExpectedPrompt& e = Expect(pkFolder);
  e.accept_ = folder.has_value();
  e.value_ = folder.value_or("");
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectFont(std::optional<QFont> font, QColor colour) {
  TExpectedPrompt& e = Expect(pkFont);
  e.accept_ = font.has_value();
  if (font) e.font_ = *font;
  // An invalid colour means the font dialog's colour is left alone; DoFontDialog checks a valid
  // one against what the dialog offers.
  e.color_ = colour;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectColor(std::optional<QColor> color) {
  TExpectedPrompt& e = Expect(pkColor);
  e.accept_ = color.has_value();
  if (color) e.color_ = *color;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectPrint(std::optional<std::string> printer, int copies) {
  TExpectedPrompt& e = Expect(pkPrint);
  e.accept_ = printer.has_value();
  e.value_ = printer.value_or("");
  e.copies_ = copies;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectPrinterSetup(std::optional<std::string> printer) {
  TExpectedPrompt& e = Expect(pkPrinterSetup);
  e.accept_ = printer.has_value();
  e.value_ = printer.value_or("");
  // Copies of 0 leave the request's copy count as it is.
  e.copies_ = 0;
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectFind(std::vector<TFindEvent> presses) {
  TExpectedPrompt& e = Expect(pkFind);
  e.findEvents_ = std::move(presses);
  return e;
}

TExpectedPrompt& TScriptedDialogs::ExpectModal(std::function<TModalResult(QWidget&)> act) {
  TExpectedPrompt& e = Expect(pkModal);
  e.act_ = std::move(act);
  return e;
}

void TScriptedDialogs::Fail(const std::string& message) {
  errors_.push_back(message);
  // The message is kept in errors_ and reported to gtest as a non-fatal failure, so the test goes
  // on.
  ADD_FAILURE() << message;
}

void TScriptedDialogs::Verify() {
  // Each unused expectation is a failure, quoting its text when one was set; the queue is then
  // emptied, so a second Verify reports nothing new.
  for (const TExpectedPrompt& e : expected_)
    Fail(std::string("Expected ") + PromptKindName(e.kind_) + " prompt was not shown" +
         (e.text_ ? " (text \"" + *e.text_ + "\")" : std::string()));
  expected_.clear();
}

std::optional<TExpectedPrompt> TScriptedDialogs::Take(const TPrompt& prompt) {
  // Every prompt is recorded, whether it matches or not.
  prompts_.push_back(prompt);
  if (expected_.empty()) {
    Fail("Unexpected " + Describe(prompt));
    return std::nullopt;
  }
  // When the kind differs, the expectation stays at the front of the queue, so it can still match
  // a later prompt or fail at Verify.
  if (expected_.front().kind_ != prompt.kind) {
    Fail(std::string("Expected ") + PromptKindName(expected_.front().kind_) + " prompt, got " +
         Describe(prompt));
    return std::nullopt;
  }
  // The expectation is removed before its fields are checked, so a prompt of the right kind with
  // wrong details uses it up.
  TExpectedPrompt e = std::move(expected_.front());
  expected_.pop_front();
  std::string mismatch = e.Mismatch(prompt);
  if (!mismatch.empty()) {
    Fail(mismatch + " (" + Describe(prompt) + ")");
    return std::nullopt;
  }
  return e;
}

TModalResult TScriptedDialogs::DoMessageBox(const TMessageBoxRequest& request) {
  TPrompt p;
  p.kind = pkMessage;
  p.caption = request.caption;
  p.text = request.text;
  p.type = request.type;
  p.buttons = request.buttons;
  p.defaultButton = request.defaultButton;
  auto e = Take(p);
  if (!e) return SafeAnswer(request.buttons);
  auto set = ButtonsOf(request.buttons);
  // The scripted answer has to be one of the buttons the message actually offers.
  if (std::find(set.begin(), set.end(), e->result_) == set.end()) {
    Fail(std::string("Scripted answer ") + ModalResultName(e->result_) + " is not a button of " +
         Describe(p));
    return SafeAnswer(request.buttons);
  }
  return e->result_;
}

bool TScriptedDialogs::DoInputQuery(const std::string& caption, const std::string& prompt,
                                    std::string& value, QWidget*) {
  auto e = Take({pkInput, caption, prompt, value});
  // On a cancel or a failure the caller's value is left unchanged.
  if (!e || !e->accept_) return false;
  value = e->value_;
  return true;
}

bool TScriptedDialogs::RunFileDialog(TFileDialogRequest& request, TPromptKind kind) {
  // The file name is offered when set, and otherwise the initial directory; the filter goes in as
  // the prompt's text, so Text() on an open or save expectation checks the filter.
  std::string proposed = request.fileName.empty() ? request.initialDir : request.fileName;
  auto e = Take({kind, request.title, request.filter, proposed});
  if (!e || !e->accept_) return false;
  request.files = e->files_;
  // A filter index of 0 or less leaves the request's own index in place.
  if (e->filterIndex_ > 0) request.filterIndex = e->filterIndex_;
  return true;
}

bool TScriptedDialogs::DoOpenDialog(TFileDialogRequest& request) {
  return RunFileDialog(request, pkOpen);
}

bool TScriptedDialogs::DoSaveDialog(TFileDialogRequest& request) {
  return RunFileDialog(request, pkSave);
}

bool TScriptedDialogs::DoBrowseFolder(TFolderRequest& request) {
  // The title serves as both the caption and the text of the prompt.
  auto e = Take({pkFolder, request.title, request.title, request.directory});
  if (!e || !e->accept_) return false;
  request.directory = e->value_;
  return true;
}

bool TScriptedDialogs::DoFontDialog(TFontRequest& request) {
  // The offered colour's name becomes the text, or empty when the dialog offers no colour, so
  // Text() can check what is offered.
  const std::string offered = request.colour.isValid() ? FromQString(request.colour.name()) : "";
  auto e = Take({pkFont, request.caption, offered, FromQString(request.font.family())});
  if (!e || !e->accept_) return false;
  // Scripting a colour for a font dialog that offers none is itself a failure.
  if (e->color_.isValid() && !request.colour.isValid()) {
    Fail("Scripted a font colour, but the font dialog offers none");
    return false;
  }
  request.font = e->font_;
  if (e->color_.isValid()) request.colour = e->color_;
  return true;
}

bool TScriptedDialogs::DoColorDialog(TColorRequest& request) {
  auto e = Take({pkColor, request.caption, "", FromQString(request.color.name())});
  if (!e || !e->accept_) return false;
  request.color = e->color_;
  return true;
}

bool TScriptedDialogs::RunPrint(TPrintRequest& request, TPromptKind kind) {
  auto e = Take({kind, "", "", request.printerName});
  if (!e || !e->accept_) return false;
  request.printerName = e->value_;
  // Copies of 0 keep the request's count; set-up expectations always script 0.
  if (e->copies_ > 0) request.copies = e->copies_;
  // When a QPrinter is given it gets the scripted name, if that is not empty, and the copy count,
  // so callers such as PrintWithDialog see the scripted choice.
  if (request.printer) {
    if (!request.printerName.empty()) request.printer->setPrinterName(ToQString(request.printerName));
    request.printer->setCopyCount(request.copies);
  }
  return true;
}

bool TScriptedDialogs::DoPrintDialog(TPrintRequest& request) { return RunPrint(request, pkPrint); }

bool TScriptedDialogs::DoPrinterSetupDialog(TPrintRequest& request) {
  return RunPrint(request, pkPrinterSetup);
}

void TScriptedDialogs::DoShowFind(TFindRequest request) {
  // The caption is "Replace" or "Find" depending on the mode, and both search texts go into the
  // prompt for checking.
  auto e = Take({pkFind, request.replace ? "Replace" : "Find", request.findText,
                 request.replaceText});
  if (!e || !request.onFind) return;
  // Each scripted press is replayed in order through onFind, inside this call.
  for (const TFindEvent& press : e->findEvents_) request.onFind(press);
}

// There is nothing to close because no find window is ever shown.
void TScriptedDialogs::DoCloseFind() {}

TModalResult TScriptedDialogs::DoShowModal(QWidget& window) {
  // The window title serves as both the caption and the text.
  auto e = Take({pkModal, FromQString(window.windowTitle()), FromQString(window.windowTitle()), ""});
  // Without a scripted action the window counts as cancelled; otherwise the action works on the
  // real window and its result is returned.
  if (!e || !e->act_) return mrCancel;
  return e->act_(window);
}

}  // namespace vesper

// The main window's files and clipboard: "&Open", "&Paste", "&Save As" (and
// the Save it runs), closing with the structure left on the clipboard, and
// help.
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include "MainFrm.h"
#include "chemformats/Formats.h"
#include "molvane/Molfile.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/QtDialogs.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace {

// The file dialogs' texts.
const char* const kOpenTitle = "Load Structure from File";
const char* const kSaveTitle = "Save Structure to File";
const char* const kDefaultFileName = "Molvane.mol";
const char* const kFilter = "MolFiles (*.mol)";
// What pasted text is called in messages.
const char* const kPastedPlace = "the pasted text";
const char* const kNothingToPasteText = "The clipboard holds no text to paste (a molfile, SMILES or InChI)";

// A file of the folder whose name equals `name` ignoring case; empty when
// there is none.
QString findIgnoringCase(const QDir& folder, const QString& name) {
  if (folder.exists(name)) return folder.filePath(name);
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
  return {};
}

// The help file: "Molvane.html" (any case) in the help folder beside the
// program, in the installed package, else in the source tree.
QString helpFile() { return platform::helpFile(QStringLiteral("Molvane.html"), QStringLiteral(ORVALE_HELP_DIR)); }

}  // namespace

QString TMainForm::chooseFile(MolFileDialog dialog, const QString& suggested) {
  if (chooseFile_) return chooseFile_(dialog, suggested);
  const QString start = QDir(startFolder_).filePath(suggested.isEmpty() ? QString() : suggested);
  QFileDialog box(this, QString::fromLatin1(dialog == MolFileDialog::Open ? kOpenTitle : kSaveTitle), start,
                  QString::fromLatin1(kFilter));
  box.setDefaultSuffix(QStringLiteral("mol"));
  if (dialog == MolFileDialog::Open)
    box.setNameFilters({QString::fromLatin1(kFilter), QString::fromLatin1(chemformats::kOtherFormatsFilter)});
  if (dialog == MolFileDialog::Save) {
    box.setAcceptMode(QFileDialog::AcceptSave);
    // Save asks its own question about an existing file.
    box.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    platform::makeOpenDialog(box);
  }
  box.selectFile(suggested);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
  return box.selectedFiles().constFirst();
}

void TMainForm::putOnClipboard(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->clear();
    clipboard->setText(platform::fromStored(text));
  }
  if (handoffFile_.isEmpty()) return;
  // On a desktop without a clipboard manager the clipboard empties when the
  // editor ends; the program that started it reads the same text from here.
  textkit::WriteError failure;
  if (!textkit::replaceFile(QFile::encodeName(handoffFile_).toStdString(), text, failure))
    dialogs_.inform("The structure could not be written to " + QDir::toNativeSeparators(handoffFile_).toStdString() +
                        " for the program that started the editor: " + failure.reason,
                    platform::Severity::Warning);
}

// ---- open --------------------------------------------------------------------------

void TMainForm::mmiOpenClick() {
  const QString path = chooseFile(MolFileDialog::Open, QString::fromLatin1(kDefaultFileName));
  if (path.isEmpty()) return;
  // SD files are offered beside molfiles: their first record is opened.
  const bool sdFile = QFileInfo(path).suffix().compare(QLatin1String("sdf"), Qt::CaseInsensitive) == 0;
  const std::string refusal = sdFile ? std::string() : molvane::openRefusal(QFileInfo(path).fileName().toStdString());
  if (!refusal.empty()) {
    dialogs_.inform(refusal);
    return;
  }
  if (const std::optional<molvane::Editor::LoadAs> as = askHowToLoad()) OpenMolFile(path, *as);
}

void TMainForm::mmiPasteClick() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const std::string text = clipboard ? platform::toStored(clipboard->text()) : std::string();
  if (textkit::trimBlanks(text).empty()) {
    dialogs_.inform(kNothingToPasteText);
    return;
  }
  if (const std::optional<molvane::Editor::LoadAs> as = askHowToLoad()) loadText({}, kPastedPlace, text, *as);
}

std::optional<molvane::Editor::LoadAs> TMainForm::askHowToLoad() {
  if (editor_.templatePending()) {
    // The pending addition must go before anything is loaded.
    if (!dialogs_.confirm(molvane::kAbandonTemplateQuestion)) return std::nullopt;
    apply(editor_.abandonTemplate());
  }
  if (!editor_.structure().empty() && !dialogs_.confirm(molvane::kAbandonStructureQuestion))
    return molvane::Editor::LoadAs::Addition;
  return molvane::Editor::LoadAs::Replace;
}

bool TMainForm::loadText(const std::string& fileName, const std::string& place, std::string_view text,
                         molvane::Editor::LoadAs as) {
  // SMILES, InChI and V3000 molfiles become molfile text first; a molfile
  // goes to the editor's reader as it is.
  const chemformats::Conversion c =
      chemformats::toMolfile(text, 1, {molvane::kMaxEditorAtoms, molvane::kMaxEditorBonds, "the editor"}, place);
  if (!c.ok) {
    dialogs_.inform(c.message, platform::Severity::Error);
    return false;
  }
  const molvane::Response r = editor_.openMolText(fileName, c.molfile, as);
  apply(r);
  if (!r.redraw) redraw();
  return r.messages.empty();
}

bool TMainForm::OpenMolFile(const QString& path, molvane::Editor::LoadAs as) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs_.inform(
        "Cannot read " + QDir::toNativeSeparators(path).toStdString() + ": " + file.errorString().toStdString(),
        platform::Severity::Error);
    return false;
  }
  const QByteArray bytes = file.readAll();
  const std::string name = platform::toStored(QFileInfo(path).fileName());
  if (bytes.trimmed().isEmpty()) {
    // Nothing to read: the drawing stays as it is.
    dialogs_.inform(name + " is empty: there is no structure in it", platform::Severity::Error);
    return false;
  }
  return loadText(name, name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), as);
}

// ---- save ----------------------------------------------------------------------------

void TMainForm::mmiSaveAsClick() {
  const std::string_view refusal = editor_.saveRefusal();
  if (!refusal.empty()) {
    dialogs_.inform(refusal);
    return;
  }
  const QString path = chooseFile(MolFileDialog::Save, QString::fromStdString(editor_.lastFileName()));
  if (path.isEmpty()) return;
  setWindowTitle(path);
  mmiSaveClick(path);
}

bool TMainForm::mmiSaveClick(const QString& path) {
  const QDir folder = QFileInfo(path).absoluteDir();
  const QString name = QString::fromStdString(molvane::saveFileName(platform::toStored(QFileInfo(path).fileName())));
  // The file is looked up ignoring case: an existing "x.MOL" is the file
  // "x.mol" names.
  const QString existing = findIgnoringCase(folder, name);
  bool toFile = true;
  if (!existing.isEmpty()) {
    std::string question(molvane::kOverwriteQuestion);
    question.replace(question.find("%s"), 2, platform::toStored(name));
    toFile = dialogs_.ask3(question) == platform::Answer::Yes;
  }
  bool written = false;
  if (toFile) {
    const QString target = existing.isEmpty() ? folder.filePath(name) : existing;
    const std::string text = editor_.exchangeText(molvane::ExchangeTarget::File);
    textkit::WriteError failure;
    if (textkit::replaceFile(QFile::encodeName(target).toStdString(), text, failure)) {
      written = true;
    } else {
      dialogs_.inform("The structure could not be saved to " + QDir::toNativeSeparators(target).toStdString() + ": " +
                          failure.reason,
                      platform::Severity::Error);
    }
  }
  putOnClipboard(
      editor_.exchangeText(written ? molvane::ExchangeTarget::ClipboardAfterSave : molvane::ExchangeTarget::Clipboard));
  dialogs_.inform(written ? molvane::kSavedText : molvane::kClipboardOnlyText);
  redraw();
  return written;
}

// ---- closing ---------------------------------------------------------------------------

bool TMainForm::FormCloseQuery() {
  const std::string_view refusal = editor_.closeRefusal();
  if (!refusal.empty()) {
    dialogs_.inform(refusal);
    return false;
  }
  // The normal way the structure reaches the query program.
  putOnClipboard(editor_.exchangeText(molvane::ExchangeTarget::Clipboard));
  return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
    platform::keepWindowAfterRefusedClose(*this);
  }
}

// ---- help ----------------------------------------------------------------------------

void TMainForm::mmiHelpClick() {
  const QString file = helpFile();
  if (file.isEmpty() || !platform::openHelp(file))
    dialogs_.inform("The help file Molvane.html was not found in the help folder.", platform::Severity::Warning);
}

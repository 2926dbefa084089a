/*
 * Builds the test properties window over a TTestOptions object that holds the edited values. Edit
 * loads the caller's properties, fills the controls with their signals blocked and runs modally.
 * Each user change goes straight into options_, and the caller's data is replaced only after OK.
 */
#include "editor/options/TestOptionsDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TTestOptionsDlg::TTestOptionsDlg(QWidget* parent)
    : QDialog(parent)
    , edit1_(new QLineEdit(this))
    , edit2_(new QLineEdit(this))
    , memo1_(new QPlainTextEdit(this))
    , comboBox1_(new QComboBox(this))
{
    setObjectName("TestOptionsDlg");
    setWindowTitle("Свойства теста");
    edit1_->setObjectName("Edit1");
    edit2_->setObjectName("Edit2");
    memo1_->setObjectName("Memo1");
    // Tab moves on to the encoding box instead of entering a tab character into the abstract.
    memo1_->setTabChangesFocus(true);
    comboBox1_->setObjectName("ComboBox1");
    for (const std::string& name : TTestOptions::EncodingDisplayNames())
        comboBox1_->addItem(ToQ(name));
    // Adding items made the first one current; this restores "none", matching the initial state of
    // options_. It precedes the connections, so it isn't taken for an edit.
    comboBox1_->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow("Название теста:", edit1_);
    form->addRow("Автор:", edit2_);
    form->addRow("Описание:", memo1_);
    form->addRow("Кодировка:", comboBox1_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, 320);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edit1_, &QLineEdit::textChanged, this,
            [this](const QString& text) { options_.SetName(text.toStdString()); });
    connect(edit2_, &QLineEdit::textChanged, this,
            [this](const QString& text) { options_.SetAuthor(text.toStdString()); });
    // This signal carries no text, so the whole abstract is read and split again on each change.
    connect(memo1_, &QPlainTextEdit::textChanged, this,
            [this] { options_.SetAbstract(TTestOptions::SplitLines(memo1_->toPlainText().toStdString())); });
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, [this](int index) { options_.SetEncodingIndex(index); });
}

bool TTestOptionsDlg::Edit(TTestProperties& properties, bool& modified)
{
    options_.Load(properties);
    ShowOptions();
    edit1_->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    properties = options_.Result();
    // Joined by OR, so a change the caller already noted survives a session without edits.
    modified = modified || options_.Modified;
    return true;
}

void TTestOptionsDlg::SetEncoding(const std::string& xmlName)
{
    options_.SetEncoding(xmlName);
    const QSignalBlocker blocker(comboBox1_);
    // Shows the choice options_ settled on, which for an unknown name is the earlier one or the
    // first entry.
    comboBox1_->setCurrentIndex(options_.EncodingIndex());
}

void TTestOptionsDlg::ShowOptions()
{
    // Filling must not count as editing. An abstract ending in an empty entry shows why: {"a", ""}
    // is shown as "a\n", which splits back into {"a"}, so an unblocked memo would change the
    // abstract and set Modified.
    const QSignalBlocker b1(edit1_), b2(edit2_), b3(memo1_), b4(comboBox1_);
    edit1_->setText(ToQ(options_.Name()));
    edit2_->setText(ToQ(options_.Author()));
    memo1_->setPlainText(ToQ(TTestOptions::JoinLines(options_.Abstract())));
    comboBox1_->setCurrentIndex(options_.EncodingIndex());
}

}  // namespace zelmora::editor

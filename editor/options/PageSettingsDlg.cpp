/*
 * Builds the page settings window and keeps its controls in step with one TPageSettings object,
 * which holds the page while the window is open. Edit loads the caller's layout into that object,
 * runs the dialog modally and copies the result back after OK. A user's change goes from the
 * control's signal into settings_; where it can affect other controls, ShowSettings then redraws
 * the window from settings_. ShowSettings blocks the signals of the controls it sets, so drawing
 * doesn't count as user input. OK passes through accept, which closes the window only when
 * settings_ has no refusal.
 */
#include "editor/options/PageSettingsDlg.h"

#include "desktop/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

// fromStdString decodes the bytes as UTF-8, so the Cyrillic labels and messages have to arrive in
// that encoding.
QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

// A sheet with a folded corner and lines of text, upright or lying.
QPixmap PageIcon(bool portrait)
{
    const QSize sheet = portrait ? QSize(30, 40) : QSize(40, 30);
    QPixmap picture(44, 44);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the sheet in the 44 by 44 picture: upright it starts at (7, 2), lying at (2, 7), so
    // both icons take equal room in the layout.
    const QRectF page(QPointF((44 - sheet.width()) / 2.0, (44 - sheet.height()) / 2.0), QSizeF(sheet));
    const qreal fold = 8;
    QPolygonF outline;
    outline << page.topLeft() << QPointF(page.right() - fold, page.top()) << QPointF(page.right(), page.top() + fold)
            << page.bottomRight() << page.bottomLeft();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(outline);
    painter.drawPolyline(QPolygonF() << QPointF(page.right() - fold, page.top())
                                     << QPointF(page.right() - fold, page.top() + fold)
                                     << QPointF(page.right(), page.top() + fold));
    painter.setPen(QPen(Qt::darkGray, 1));
    // Text lines start 4 below the fold and stop short of the lower edge. Upright they run from y
    // = 14 to 38, seven lines; lying from 19 to 31, four lines.
    for (qreal y = page.top() + fold + 4; y < page.bottom() - 3; y += 4)
        painter.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
    return picture;
}

}  // namespace

TPageSettingsDlg::TPageSettingsDlg(QWidget* parent)
    : QDialog(parent)
    , radioButton1_(new QRadioButton("Книжная", this))
    , radioButton2_(new QRadioButton("Альбомная", this))
    , image1_(new QLabel(this))
    , image2_(new QLabel(this))
    , comboBox1_(new QComboBox(this))
    , label5_(new QLabel(this))
    , label6_(new QLabel(this))
    , checkBox1_(new QCheckBox("Две страницы на листе", this))
{
    setObjectName("PageSettingsDlg");
    setWindowTitle("Параметры страницы");
    for (size_t i = 0; i < upDowns_.size(); ++i) {
        auto* upDown = new QSpinBox(this);
        upDown->setObjectName(QString("UpDown%1").arg(i + 1));
        upDown->setRange(0, TPageSettings::MaxLength);
        // The field inside carries the edit's name, so typing reaches it as "Edit1".."Edit6".
        upDown->findChild<QLineEdit*>()->setObjectName(QString("Edit%1").arg(i + 1));
        // The position is the meaning from here on: 0 to 3 are the left, right, top and bottom
        // margins, 4 and 5 the two paper sizes. Captions, signal handlers and ShowSettings rely on
        // this order, while object names count from 1.
        upDowns_[i] = upDown;
    }
    radioButton1_->setObjectName("RadioButton1");
    radioButton2_->setObjectName("RadioButton2");
    image1_->setObjectName("Image1");
    image2_->setObjectName("Image2");
    image1_->setPixmap(PageIcon(true));
    image2_->setPixmap(PageIcon(false));
    comboBox1_->setObjectName("ComboBox1");
    // A name's position in the list serves as the paper number passed to SetPaper and compared
    // with Paper(), so the items must stay in the order PaperNames gives. Adding the first item
    // also moves the current index from -1 to 0, which goes unnoticed because the handlers are
    // connected later.
    for (const std::string& name : TPageSettings::PaperNames())
        comboBox1_->addItem(ToQ(name));
    label5_->setObjectName("Label5");
    label6_->setObjectName("Label6");
    label5_->setBuddy(upDowns_[4]);
    label6_->setBuddy(upDowns_[5]);
    checkBox1_->setObjectName("CheckBox1");

    auto* margins = new QGroupBox("Поля (мм)", this);
    auto* marginForm = new QGridLayout(margins);
    const char* marginCaptions[] = {"Левое:", "Правое:", "Верхнее:", "Нижнее:"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(marginCaptions[i], margins);
        label->setBuddy(upDowns_[i]);
        // Two captioned fields per row: i = 2 gives row 1, caption in column 0 and field in column
        // 1; i = 3 gives row 1, columns 2 and 3.
        marginForm->addWidget(label, i / 2, (i % 2) * 2);
        marginForm->addWidget(upDowns_[i], i / 2, (i % 2) * 2 + 1);
    }

    auto* orientation = new QGroupBox("Ориентация", this);
    auto* orientationLayout = new QHBoxLayout(orientation);
    auto* radios = new QVBoxLayout;
    radios->addWidget(radioButton1_);
    radios->addWidget(radioButton2_);
    orientationLayout->addLayout(radios);
    orientationLayout->addStretch();
    orientationLayout->addWidget(image1_);
    orientationLayout->addWidget(image2_);

    auto* paper = new QGroupBox("Размер бумаги (мм)", this);
    auto* paperLayout = new QGridLayout(paper);
    paperLayout->addWidget(comboBox1_, 0, 0, 1, 2);
    paperLayout->addWidget(label5_, 1, 0);
    paperLayout->addWidget(upDowns_[4], 1, 1);
    paperLayout->addWidget(label6_, 2, 0);
    paperLayout->addWidget(upDowns_[5], 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    auto* grid = new QGridLayout(this);
    grid->addWidget(margins, 0, 0, 1, 2);
    grid->addWidget(orientation, 1, 0);
    grid->addWidget(paper, 1, 1);
    grid->addWidget(checkBox1_, 2, 0, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &TPageSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A margin affects no other control, so its handler stores the value without a redraw.
    for (int i = 0; i < 4; ++i) {
        connect(upDowns_[i], &QSpinBox::valueChanged, this, [this, i](int value) {
            settings_.SetMargin(i, value);
        });
    }
    // A new size can change which paper the page matches, so both size handlers redraw to bring
    // the combo box along.
    connect(upDowns_[4], &QSpinBox::valueChanged, this, [this](int value) {
        settings_.SetSize1(value);
        ShowSettings();
    });
    connect(upDowns_[5], &QSpinBox::valueChanged, this, [this](int value) {
        settings_.SetSize2(value);
        ShowSettings();
    });
    // One connection covers both buttons: they share a parent and are exclusive, so choosing the
    // second unchecks the first and arrives here as false.
    connect(radioButton1_, &QRadioButton::toggled, this, [this](bool checked) {
        settings_.SetPortrait(checked);
        ShowSettings();
    });
    // The redraw shows what settings_ made of the choice, which may differ from the item picked:
    // choosing the "other" entry on an A4 page keeps the numbers, and the box returns to A4.
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        settings_.SetPaper(index);
        ShowSettings();
    });
    connect(checkBox1_, &QCheckBox::toggled, this, [this](bool checked) { settings_.SetTwoOnOne(checked); });

    ShowSettings();
}

bool TPageSettingsDlg::Edit(TPageLayout& layout)
{
    settings_.Load(layout);
    ShowSettings();
    if (exec() != QDialog::Accepted)
        return false;
    layout = settings_.Result();
    return true;
}

void TPageSettingsDlg::accept()
{
    // The check runs before QDialog::accept because that call ends exec() in Edit with Accepted,
    // after which the layout is written back.
    if (const auto refusal = settings_.Refusal()) {
        desktop::TDialogs::Instance().Message(this, QApplication::applicationName(), ToQ(*refusal), QMessageBox::Ok,
                                              QMessageBox::Warning);
        return;
    }
    QDialog::accept();
}

// Writes the logic's state into the controls; a control already showing its value is left alone,
// so the field being typed into keeps its cursor.
void TPageSettingsDlg::ShowSettings()
{
    // The order must match the positions in upDowns_.
    const int values[] = {settings_.Margin(0), settings_.Margin(1), settings_.Margin(2), settings_.Margin(3),
                          settings_.Size1(),   settings_.Size2()};
    for (size_t i = 0; i < upDowns_.size(); ++i) {
        if (upDowns_[i]->value() != values[i]) {
            // Unblocked, setValue would come back through valueChanged and, for the two sizes,
            // start a nested ShowSettings in the middle of this one.
            const QSignalBlocker blocker(upDowns_[i]);
            upDowns_[i]->setValue(values[i]);
        }
    }
    {
        // Both buttons are blocked because setting one also toggles the other. When turning to
        // landscape from code, Qt ignores unchecking the checked button of an exclusive group; it
        // is the second call that checks button 2 and thereby clears button 1.
        const QSignalBlocker b1(radioButton1_), b2(radioButton2_);
        radioButton1_->setChecked(settings_.Portrait());
        radioButton2_->setChecked(!settings_.Portrait());
    }
    image1_->setVisible(settings_.Portrait());
    image2_->setVisible(!settings_.Portrait());
    // The captions change with the orientation while the size fields keep their places, so field 5
    // may be the width or the height.
    label5_->setText(ToQ(settings_.Label1()));
    label6_->setText(ToQ(settings_.Label2()));
    if (comboBox1_->currentIndex() != settings_.Paper()) {
        const QSignalBlocker blocker(comboBox1_);
        comboBox1_->setCurrentIndex(settings_.Paper());
    }
    if (checkBox1_->isChecked() != settings_.TwoOnOne()) {
        const QSignalBlocker blocker(checkBox1_);
        checkBox1_->setChecked(settings_.TwoOnOne());
    }
}

}  // namespace zelmora::editor

/*
 * Shows a list of rows with ticks and coloured texts, and a tooltip for the row under the mouse.
 * Each row exists twice under the same index, in rows_ and in the list widget: AddItem and
 * SetChecked write both, and a tick set by the user is copied back through itemChanged. Tooltip
 * events of the list's viewport arrive in eventFilter and go on to ShowRowHint, which lets rows_
 * choose the kind of hint and then fills toolTip_.
 */
#include "editor/pickers/SelectQuestDlg.h"

#include "editor/checks/ListHints.h"
#include "editor/checks/MyToolTip.h"

#include "desktop/WindowSize.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmora::editor {

namespace {

QColor ToQColor(std::uint32_t color)
{
    const TRgb rgb = ColorRgb(color);
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

}  // namespace

TSelectQuestDlg::TSelectQuestDlg(QWidget* parent)
    : QDialog(parent), hintFonts_(MakeHintFonts()), toolTip_(std::make_unique<TMyToolTip>(this))
{
    setObjectName("SelectQuestDlg");
    setWindowTitle("Выбор вопросов");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 6, 8);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    auto* inside = new QVBoxLayout(Bevel1);
    inside->setContentsMargins(8, 8, 10, 10);
    CheckListBox1 = new QListWidget(Bevel1);
    CheckListBox1->setObjectName("CheckListBox1");
    CheckListBox1->setUniformItemSizes(true);
    CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter sits on the viewport because that is the widget under the mouse; it receives the
    // tooltip events, with positions in its own coordinates.
    CheckListBox1->viewport()->installEventFilter(this);
    inside->addWidget(CheckListBox1);
    column->addWidget(Bevel1, 1);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("CancelBtn");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    // Carries the user's ticks into rows_, which is what Checked reads. The signal comes for other
    // item changes too, and then writes the unchanged state again.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        rows_.SetChecked(CheckListBox1->row(item), item->checkState() == Qt::Checked);
    });
}

// Defined here, where TMyToolTip is a complete type, as the deleter of the unique_ptr needs.
TSelectQuestDlg::~TSelectQuestDlg() = default;

void TSelectQuestDlg::CentreOn(const QWidget& window)
{
    // The size must be set first, since the next line halves the width and height to find the top
    // left corner.
    desktop::OpenAtSize(*this, sizeHint());
    move(window.frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

QSize TSelectQuestDlg::sizeHint() const
{
    // The list wants its longest row beside its tick, and all its rows; the window grows by what the
    // list lacks. Showing the window bounds it by the screen.
    int textWidth = 0;
    for (int row = 0; row < CheckListBox1->count(); ++row)
        textWidth = std::max(textWidth, CheckListBox1->fontMetrics().horizontalAdvance(CheckListBox1->item(row)->text()));
    const int tick = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int frame = 2 * CheckListBox1->frameWidth();
    const QSize wanted(textWidth + tick + frame + CheckListBox1->verticalScrollBar()->sizeHint().width() + 8,
                       CheckListBox1->count() * (CheckListBox1->fontMetrics().height() + 2) + frame + 4);
    const QSize list = CheckListBox1->sizeHint();
    // Only a shortage counts: if the list offers 256 x 192 and its rows want 400 x 150, the window
    // grows by 144 in width and by nothing in height. The result never falls below 311 x 212.
    const QSize grown = QDialog::sizeHint() + QSize(std::max(0, wanted.width() - list.width()),
                                                     std::max(0, wanted.height() - list.height()));
    return grown.expandedTo(QSize(311, 212));
}

void TSelectQuestDlg::AddItem(const std::string& text, TExData data, std::uint32_t color)
{
    rows_.AddItem(text, data, color);
    // The item joins the list as it is constructed, so the setters below would each emit
    // itemChanged and write back into rows_.
    const QSignalBlocker blocker(CheckListBox1);
    auto* item = new QListWidgetItem(QString::fromStdString(text), CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setForeground(ToQColor(color));
    // The same row height, font height plus 2, is used in sizeHint; change both together. The text
    // width is measured there, so the width here can stay 0.
    item->setSizeHint(QSize(0, CheckListBox1->fontMetrics().height() + 2));
}

void TSelectQuestDlg::SetChecked(int index, bool value)
{
    // An index outside the rows raises here, before item(index) could return null and be
    // dereferenced.
    rows_.SetChecked(index, value);
    const QSignalBlocker blocker(CheckListBox1);
    CheckListBox1->item(index)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void TSelectQuestDlg::SetHintLevels(int questSelectHint, int sectSelectHint)
{
    questSelectHint_ = questSelectHint;
    sectSelectHint_ = sectSelectHint;
}

bool TSelectQuestDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckListBox1->viewport() && event->type() == QEvent::ToolTip) {
        const auto& help = static_cast<QHelpEvent&>(*event);
        ShowRowHint(help.pos(), help.globalPos());
        // Marks the event as handled, so the list does not look for a tooltip of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectQuestDlg::ShowRowHint(const QPoint& pos, const QPoint& globalPos)
{
    QListWidgetItem* item = CheckListBox1->itemAt(pos);
    // Further tooltip events change nothing while a hint is still up.
    if (!item || toolTip_->Shown())
        return;
    const int row = CheckListBox1->row(item);
    const TExData data = rows_.ItemData(row);
    const int textWidth = CheckListBox1->fontMetrics().horizontalAdvance(item->text());
    THintLines lines;
    // RowHint judges by the same data read above, so a question or section hint implies that
    // std::get finds that alternative. For None the lines stay empty and nothing is shown.
    switch (rows_.RowHint(row, textWidth, CheckListBox1->viewport()->width(), questSelectHint_, sectSelectHint_)) {
    case TRowHint::FullText:
        lines.push_back({rows_.Item(row).Text});
        break;
    case TRowHint::QuestionHint:
        QuestionHint(lines, *std::get<const TQuestion*>(data));
        break;
    case TRowHint::SectionHint:
        SectionHint(lines, *std::get<const TSection*>(data));
        break;
    case TRowHint::None:
        break;
    }
    toolTip_->Lines.Clear();
    AddHintLines(*toolTip_, lines, hintFonts_);
    // Opens 26 pixels below the mouse position so that the hint does not lie under the pointer.
    if (toolTip_->Lines.Count() > 0)
        toolTip_->ShowAt(globalPos.x(), globalPos.y() + 26, 200);
}

}  // namespace zelmora::editor

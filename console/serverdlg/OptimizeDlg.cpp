/*
 * Runs the server maintenance steps behind a modal window and shows their progress. Prepare asks
 * the questions, takes over the manager and fills the rows; the first showing after it starts
 * RunSteps, which launches Walk on a worker thread. Walk drives the steps and touches no widget
 * itself: it posts row changes, progress and at last Finish to the window's thread. In the other
 * direction the atomic cancel_ carries the user's wish to stop, while working_, ran_ and closing_
 * belong to the window's thread alone.
 */
#include "console/serverdlg/OptimizeDlg.h"

#include "console/core/DataModule2Compact.h"
#include "desktop/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmora::console {

namespace {

using desktop::TDialogs;
using Image = TOptimizeSteps::Image;

constexpr const char* kStoreCaption = "Оптимизация хранилища тестов";
constexpr const char* kCancelQuestion = "Отменить операцию?";
constexpr const char* kCancelText = "Отмена";
constexpr const char* kCloseText = "Закрыть";

QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TOptimizeDlg::TOptimizeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptimizeDlg");
    setWindowTitle(Text(TOptimizeSteps::kCaption));
    ListView1 = new QListWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setSelectionMode(QAbstractItemView::NoSelection);
    ListView1->setFocusPolicy(Qt::NoFocus);
    // Half the size RowIcon draws at, so the pictures are scaled down in the list.
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setMinimumWidth(340);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    OKBtn = new QPushButton(Text(kCloseText), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // While the steps run the button cancels them and never closes the window.
        if (working_)
            AskCancel();
        else
            accept();
    });
}

// A thread still joinable when destroyed would end the program, and the worker uses members of
// this window, so the destructor blocks until Walk returns. After a normal run Finish has joined
// already and there is nothing to wait for.
TOptimizeDlg::~TOptimizeDlg()
{
    if (!worker_.joinable())
        return;
    // The worker stops after the step in hand; what it still sends this window is dropped.
    closing_ = true;
    cancel_ = true;
    worker_.join();
}

// Draws the picture in code on a transparent 32 by 32 pixmap; the coordinates below are in those
// pixels. Pixmaps belong to the window's thread, so Walk sends the image value and SetRow calls
// this.
QIcon TOptimizeDlg::RowIcon(Image image)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case Image::Waiting:
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 3));
        painter.drawEllipse(QRectF(6, 6, 20, 20));
        break;
    case Image::Working: {
        QPainterPath arrow;
        arrow.moveTo(8, 4);
        arrow.lineTo(28, 16);
        arrow.lineTo(8, 28);
        arrow.closeSubpath();
        painter.fillPath(arrow, QColor(0x1e, 0x6f, 0xd9));
        break;
    }
    case Image::Done:
        painter.setPen(QPen(QColor(0x1f, 0x9d, 0x3a), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
        break;
    case Image::NotDone:
        painter.setPen(QPen(QColor(0xd0, 0x2b, 0x2b), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8, 8), QPointF(24, 24));
        painter.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    }
    return QIcon(pixmap);
}

// Must not be called during a run, because it replaces the manager and the steps that Walk is
// using. A No to the first question returns before any member is changed, and the manager passed
// in is dropped.
bool TOptimizeDlg::Prepare(std::unique_ptr<TServerManager> manager, TDataPaths paths,
                           std::optional<std::chrono::milliseconds> busyTimeout)
{
    // Comes first because Running and Runs are read below, and an error raised here leaves the
    // window as it was.
    manager->Check();
    TDialogs& dialogs = TDialogs::Instance();
    // This window is not shown yet, so the questions appear over the parent when there is one.
    QWidget* asking = parentWidget() != nullptr ? parentWidget() : this;
    if (manager->Running && manager->Runs > 0 &&
        dialogs.Message(asking, Text(TOptimizeSteps::kConfirmCaption),
                        QString::fromStdString(TOptimizeSteps::RunsQuestion(manager->Runs)),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes)
        return false;
    // Asked now, so that the server is down only while the data is worked on.
    cleanStore_ = dialogs.Message(asking, Text(kStoreCaption), Text(TOptimizeSteps::kStoreQuestion),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;

    // Reads Running before the next line moves the manager away; swapping the two would
    // dereference a null pointer.
    steps_ = std::make_unique<TOptimizeSteps>(manager->Running);
    manager_ = std::move(manager);
    paths_ = std::move(paths);
    busyTimeout_ = busyTimeout;
    ListView1->clear();
    for (const TOptimizeSteps::Step& step : steps_->Steps()) {
        auto* item = new QListWidgetItem(RowIcon(step.RowImage), QString::fromStdString(step.Caption), ListView1);
        // The state is also kept as a number, since it cannot be read back from the icon.
        item->setData(Qt::UserRole, static_cast<int>(step.RowImage));
    }
    const int rows = ListView1->count();
    // Makes the list tall enough for its rows without scrolling: five rows of 20 pixels and a
    // frame of 1 give 100 + 2 + 6 = 108.
    ListView1->setFixedHeight(ListView1->sizeHintForRow(0) * rows + 2 * ListView1->frameWidth() + 6);
    adjustSize();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    working_ = false;
    // Lets the next showing run the newly prepared steps.
    ran_ = false;
    OKBtn->setText(Text(kCloseText));
    setWindowTitle(Text(TOptimizeSteps::kCaption));
    return true;
}

// Returns Rejected without showing the window when the user declines in Prepare; otherwise blocks
// until the window is closed.
int TOptimizeDlg::Execute(std::unique_ptr<TServerManager> manager, TDataPaths paths)
{
    if (!Prepare(std::move(manager), std::move(paths)))
        return QDialog::Rejected;
    return exec();
}

// A window can be shown more than once, so ran_ limits the steps to one run per Prepare. The zero
// timer puts the start off until control is back in the event loop. Without a Prepare nothing
// runs.
void TOptimizeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (steps_ && !ran_) {
        ran_ = true;
        QTimer::singleShot(0, this, &TOptimizeDlg::RunSteps);
    }
}

// During a run the close request is refused first and only then becomes a question, so the window
// outlives the worker's messages.
void TOptimizeDlg::closeEvent(QCloseEvent* event)
{
    if (working_) {
        event->ignore();
        AskCancel();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here rather than at the button, so it needs the same check.
void TOptimizeDlg::reject()
{
    if (working_)
        AskCancel();
    else
        QDialog::reject();
}

// Only sets a flag; the worker goes on while the question is open and notices the flag at its next
// look. A Yes given after the run has ended does no harm, as RunSteps clears the flag.
void TOptimizeDlg::AskCancel()
{
    if (TDialogs::Instance().Message(this, Text(TOptimizeSteps::kConfirmCaption), Text(kCancelQuestion),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes)
        cancel_ = true;
}

// Queued calls run in the order they were posted, so a Finish posted last finds the rows and the
// progress bar up to date. Qt discards calls still waiting when the window is destroyed.
void TOptimizeDlg::OnWindowThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TOptimizeDlg::SetRow(std::size_t row, Image image)
{
    QListWidgetItem* item = ListView1->item(static_cast<int>(row));
    if (item == nullptr)
        return;
    item->setIcon(RowIcon(image));
    item->setData(Qt::UserRole, static_cast<int>(image));
}

void TOptimizeDlg::RunSteps()
{
    // The flags are set before the thread exists, so Walk cannot see a cancel left from an earlier
    // run. The assignment to worker_ needs a thread already joined, which Finish sees to.
    cancel_ = false;
    working_ = true;
    OKBtn->setText(Text(kCancelText));
    worker_ = std::thread([this] { Walk(); });
}

void TOptimizeDlg::Walk()
{
    // The folder stays claimed from the first touch of its data until the server starts again,
    // so that no server starts on it meanwhile.
    std::unique_ptr<ServerLockHold> claim;
    // The window's connection stays with the window; this one lives only for the walk.
    std::optional<TDataModule2> data;
    // Claims the folder and connects on first use, so a run that reaches no data step does
    // neither. Later steps get the same connection back. Without a busyTimeout_ the connection
    // keeps its own setting.
    const auto connected = [&]() -> TDataModule2& {
        if (!claim)
            claim = manager_->KeepStopped();
        if (!data) {
            data.emplace(*paths_);
            data->Connect();
            if (busyTimeout_)
                data->Connection().SetBusyTimeout(*busyTimeout_);
        }
        return *data;
    };
    TProcessSensor sensor;
    sensor.OnMin = [this](TProcessSensor&, int value) {
        OnWindowThread([this, value] { ProgressBar1->setMinimum(value); });
    };
    sensor.OnMax = [this](TProcessSensor&, int value) {
        OnWindowThread([this, value] { ProgressBar1->setMaximum(value); });
    };
    // Progress reports double as the points where a long step learns of a cancel, through the flag
    // of the sensor.
    sensor.OnPosition = [this](TProcessSensor& self, int value) {
        self.Cancelled = cancel_;
        OnWindowThread([this, value] { ProgressBar1->setValue(value); });
    };

    TOptimizeSteps::Actions actions;
    actions.StopServer = [this] { manager_->StopAndWait(); };
    // The order matters: the connection closes, then the claim on the folder is released, and only
    // then can a server start on it.
    actions.StartServer = [&] {
        data.reset();
        claim.reset();
        manager_->StartServer();
    };
    actions.OptimizeDatabase = [&] {
        // Both data steps share the sensor, so its flag is refreshed before each one; a cancel
        // given between reports is then seen at the start.
        sensor.Cancelled = cancel_;
        OptimizeDatabase(connected(), sensor);
    };
    actions.CleanStore = [&] {
        sensor.Cancelled = cancel_;
        connected().CleanTestStore(sensor);
    };
    // Hands over the answer taken in Prepare, as a worker thread cannot open a dialog.
    actions.ConfirmCleanStore = [this] { return cleanStore_; };
    actions.Cancelled = [this] { return cancel_.load(); };
    actions.RowChanged = [this](std::size_t row) {
        // The image is read here and sent by value, so the window's thread need not look into
        // steps_ while Run changes it.
        const Image image = steps_->Steps()[row].RowImage;
        OnWindowThread([this, row, image] { SetRow(row, image); });
    };

    std::optional<TOptimizeSteps::Outcome> outcome;
    QString error;
    // An exception leaving the thread function would end the program, so it is turned into a text,
    // and outcome stays empty as the sign of failure.
    try {
        outcome = steps_->Run(actions);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    } catch (...) {
        error = QStringLiteral("cannot run the optimisation steps");
    }
    // Covers runs that ended without reaching StartServer; after it both are empty and this does
    // nothing. It precedes Finish so that the data is released before the user is told.
    data.reset();
    claim.reset();
    OnWindowThread([this, outcome, error] { Finish(outcome, error); });
}

void TOptimizeDlg::Finish(std::optional<TOptimizeSteps::Outcome> outcome, const QString& error)
{
    if (closing_)
        return;
    // Walk posts this call as its last act, so the wait is short. Joining also lets a later run
    // reuse worker_.
    worker_.join();
    ProgressBar1->setValue(ProgressBar1->minimum());
    TDialogs& dialogs = TDialogs::Instance();
    if (!outcome)
        dialogs.Message(this, windowTitle(), error, QMessageBox::Ok, QMessageBox::Critical);
    else
        dialogs.Message(this, windowTitle(),
                        Text(*outcome == TOptimizeSteps::Outcome::Cancelled ? TOptimizeSteps::kCancelledMessage
                                                                             : TOptimizeSteps::kFinishedMessage),
                        QMessageBox::Ok, QMessageBox::Information);
    // Cleared only after the message is answered, so until then the window still treats the run as
    // in progress. The new title also comes last, because the messages above use the old one.
    working_ = false;
    OKBtn->setText(Text(kCloseText));
    setWindowTitle(Text(TOptimizeSteps::kFinishedCaption));
}

}  // namespace zelmora::console

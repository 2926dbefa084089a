/*
 * Drives TMyToolTip against a real target window, checking its layout, its placement on the
 * screen, its fade and the gestures that close it. Before a test runs, init builds and exposes a
 * fresh target, and cleanup destroys it afterwards. Tests fill the tooltip through
 * FillDescription, call ShowAt with a point and a width limit, and read back Shown, isVisible,
 * geometry and the Bounds that the layout left in Lines. Closing gestures go to the target and not
 * to the tooltip, so the tooltip has to notice input that is meant for another window.
 */
#include "editor/checks/MyToolTip.h"
#include "editor/settings/HintFonts.h"

#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>

namespace zelmora::editor {

namespace {

// A description in bold and blue, a long wrapping text and a red remark under a rule.
void FillDescription(TMyToolTip& toolTip)
{
    // The order and number of these lines matter to the tests: the layout test takes the long text
    // from index 3 and the last line from index 4, and the gesture test expects a count of 5.
    AddHintLines(toolTip,
                 {{"Вопрос№3", THintFontKind::Bold, false},
                  {"Ввод текстового ответа", THintFontKind::Blue, false},
                  {"К-во баллов: 2", THintFontKind::Blue, false},
                  {"Как называется сторона прямоугольного треугольника, лежащая против прямого угла?",
                   THintFontKind::Plain, true},
                  {"Не указаны правильные ответы", THintFontKind::Red, true, true}},
                 MakeHintFonts());
}

}  // namespace

// The tooltip window: its layout, its place on the screen, and what closes it.
class MyToolTipTest : public QObject {
    Q_OBJECT

private:
    // Stands for the window the user is working in, and receives the simulated input.
    std::unique_ptr<QWidget> target_;

    // The available geometry leaves out areas such as a taskbar, so it can be smaller than the
    // screen and need not start at 0, 0.
    QRect Desktop() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The mouse moved over the target window, as the window system reports it.
    void MoveMouse(const QPoint& at)
    {
        // A plain move: no button causes it and none is held down.
        QMouseEvent move(QEvent::MouseMove, at, target_->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent to the window handle and not to the widget, which is the route of a real move. A
        // call has to count as one move, or the limit of two would be reached too early.
        QApplication::sendEvent(target_->windowHandle(), &move);
    }

private slots:
    void init()
    {
        // The native window must exist and be exposed before input is sent: MoveMouse uses
        // windowHandle(), which is null for a widget that was never shown.
        target_ = std::make_unique<QWidget>();
        target_->resize(300, 200);
        target_->show();
        QVERIFY(QTest::qWaitForWindowExposed(target_.get()));
    }

    void cleanup() { target_.reset(); }

    void LinesAreLaidOutUnderEachOtherWithinTheLimit()
    {
        TMyToolTip toolTip;
        FillDescription(toolTip);
        // The limit of 200 applies to the text of wrapping lines, so the window itself may come
        // out somewhat wider.
        toolTip.ShowAt(100, 120, 200);
        QVERIFY(toolTip.Shown());
        QVERIFY(toolTip.isVisible());
        QCOMPARE(toolTip.pos(), QPoint(100, 120));

        int widest = 0;
        for (int i = 0; i < toolTip.Lines.Count(); ++i) {
            const TMsgEl& line = toolTip.Lines.Items(i);
            QCOMPARE(line.Bounds.left(), 4);
            QVERIFY2(line.Bounds.height() > 0, qPrintable(line.Text));
            widest = std::max(widest, line.Bounds.width());
            // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A line at
            // rows 2 to 15 followed by one starting at 18 leaves 18 - 15 - 1 = 2 empty rows. The
            // first line is measured from the window's top edge, and a line under a separator has
            // 5 rows above it.
            const int gap = i == 0 ? 2 : line.Bounds.top() - toolTip.Lines.Items(i - 1).Bounds.bottom() - 1;
            QCOMPARE(gap, i == 0 ? line.Bounds.top() : line.Separator ? 5 : 2);
        }
        // The long text wraps to the limit (and the padding) instead of making the window wide.
        const TMsgEl& text = toolTip.Lines.Items(3);
        // Taller than two rows of its own font, so the text really was broken into three rows or
        // more.
        QVERIFY(text.Bounds.height() > 2 * QFontMetrics(text.Font).height());
        QVERIFY2(toolTip.width() <= 200 + 6 + 8, qPrintable(QString::number(toolTip.width())));
        // Lines start at 4, so the 8 leaves the same margin at the right of the widest line.
        QVERIFY(toolTip.width() >= widest + 8);
        // bottom() + 1 is the first row below the last line, and 4 rows of margin follow it.
        QCOMPARE(toolTip.height(), toolTip.Lines.Items(4).Bounds.bottom() + 1 + 4);
        // A line that does not wrap keeps its whole width even beyond the limit.
        TMyToolTip wide;
        wide.Lines.Add().Text = "Сообщение№1";
        TMsgEl& long_ = wide.Lines.Add();
        // Must be switched off before ShowAt, which is where the bounds are worked out.
        long_.Wrap = false;
        long_.Text = QString("для вопросов: ") + QString("1,2,3,4,5,6,7,8,9,10,").repeated(6);
        wide.ShowAt(0, 0, 100);
        // Twice the limit of 100 is exceeded, while the height below stays that of one row.
        QVERIFY(wide.width() > 200);
        QCOMPARE(long_.Bounds.height(), QFontMetrics(long_.Font).height());

        desktop::testing::SaveWindowPng(toolTip, "tooltip-question");
    }

    void StaysOnTheScreenOfItsPoint()
    {
        // The cases are built from the edges of the real desktop, so they hold for whatever screen
        // size the test runs on.
        const QRect desktop = Desktop();
        TMyToolTip toolTip;
        FillDescription(toolTip);
        struct Case {
            const char* name;
            QPoint at;
        };
        const Case cases[] = {
            {"past the bottom", {desktop.left() + 50, desktop.bottom() - 10}},
            {"past the right edge", {desktop.right() - 10, desktop.top() + 50}},
            {"past both", {desktop.right() - 5, desktop.bottom() - 5}},
            {"before the left and top edges", {desktop.left() - 40, desktop.top() - 30}},
            {"inside", {desktop.left() + 10, desktop.top() + 10}},
        };
        for (const Case& c : cases) {
            toolTip.ShowAt(c.at.x(), c.at.y(), 200);
            const QRect place = toolTip.geometry();
            // The name of the case goes into the failure message, since the loop gives no other
            // hint of which point failed.
            QVERIFY2(desktop.contains(place), c.name);
            // Moved only as far as needed: an edge that was past the screen now meets it.
            if (c.at.y() + place.height() > desktop.bottom() + 1)
                QCOMPARE(place.bottom(), desktop.bottom());
            else
                QCOMPARE(place.top(), std::max(c.at.y(), desktop.top()));
            // right() + 1 is the first column outside. With a desktop of 0 to 799 and a width of
            // 100, x = 700 gives 800, which still fits and must stay unmoved, while x = 701 has to
            // be pushed back.
            if (c.at.x() + place.width() > desktop.right() + 1)
                QCOMPARE(place.right(), desktop.right());
            else
                QCOMPARE(place.left(), std::max(c.at.x(), desktop.left()));
            // Closed between the cases so that the next ShowAt begins from a hidden window.
            toolTip.Close();
        }
    }

    // Qt Test finds the rows by the _data suffix, and runs init and cleanup around the test for
    // every row.
    void ClosesAtTheNextKeyClickOrWheel_data()
    {
        QTest::addColumn<QString>("gesture");
        for (const char* gesture : {"key", "left click", "right click", "middle double click", "wheel"})
            QTest::newRow(gesture) << QString(gesture);
    }
    void ClosesAtTheNextKeyClickOrWheel()
    {
        QFETCH(QString, gesture);
        TMyToolTip toolTip;
        FillDescription(toolTip);
        toolTip.ShowAt(10, 10, 200);
        QVERIFY(toolTip.isVisible());
        const QPoint at(40, 40);
        if (gesture == "key")
            QTest::keyClick(target_.get(), Qt::Key_Down);
        if (gesture == "left click")
            QTest::mouseClick(target_.get(), Qt::LeftButton, {}, at);
        if (gesture == "right click")
            QTest::mouseClick(target_.get(), Qt::RightButton, {}, at);
        if (gesture == "middle double click")
            QTest::mouseDClick(target_.get(), Qt::MiddleButton, {}, at);
        if (gesture == "wheel") {
            // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
            QWheelEvent wheel(at, target_->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target_.get(), &wheel);
        }
        QVERIFY(!toolTip.isVisible());
        // Checked beside isVisible because the tooltip's own idea of being shown must agree with
        // the window's state.
        QVERIFY(!toolTip.Shown());
        // The lines stay for the next show.
        QCOMPARE(toolTip.Lines.Count(), 5);
    }

    void TwoMouseMovesLeaveItOpenTheThirdClosesIt()
    {
        TMyToolTip toolTip;
        FillDescription(toolTip);
        toolTip.ShowAt(10, 10, 200);
        MoveMouse({20, 20});
        MoveMouse({21, 20});
        QVERIFY(toolTip.Shown());
        QVERIFY(toolTip.isVisible());
        // The third move since ShowAt is the one that closes; the two before it are tolerated.
        MoveMouse({22, 20});
        QVERIFY(!toolTip.Shown());
        // A new show counts afresh.
        toolTip.ShowAt(10, 10, 200);
        MoveMouse({23, 20});
        MoveMouse({24, 20});
        QVERIFY(toolTip.Shown());
    }

    void FadesInWhenTheSystemAnimatesTooltipsUnlessItFollowsAnother()
    {
        const Qt::UIEffect effects[] = {Qt::UI_General, Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip};
        QList<bool> before;
        // Effects are settings of the whole application, so the old value is saved before it is
        // overwritten.
        for (Qt::UIEffect effect : effects) {
            before << QApplication::isEffectEnabled(effect);
            QApplication::setEffectEnabled(effect, true);
        }
        TMyToolTip toolTip;
        FillDescription(toolTip);
        toolTip.ShowAt(10, 10, 200);
        // Read straight after ShowAt, before the event loop has had a chance to finish the fade.
        QVERIFY(toolTip.windowOpacity() < 1.0);
        // Keeps the event loop running until the opacity arrives at 1.0 or the wait times out.
        QTRY_COMPARE(toolTip.windowOpacity(), 1.0);
        toolTip.Close();
        // Shown again right after closing, it counts as following another tooltip and must be
        // opaque at once.
        toolTip.ShowAt(10, 10, 200);
        QCOMPARE(toolTip.windowOpacity(), 1.0);
        // Restored in the reverse of the order in which they were set, as switching one effect may
        // influence another.
        for (int i = 2; i >= 0; --i)
            QApplication::setEffectEnabled(effects[i], before[i]);
    }

    void DestroyingOneTooltipLeavesTheOthersClosing()
    {
        auto first = std::make_unique<TMyToolTip>();
        TMyToolTip second;
        FillDescription(*first);
        FillDescription(second);
        // The tooltip that will be destroyed is shown last, while the other is already waiting for
        // a gesture that closes it.
        second.ShowAt(200, 10, 200);
        first->ShowAt(10, 10, 200);
        first.reset();
        QVERIFY(second.Shown());
        QTest::keyClick(target_.get(), Qt::Key_A);
        QVERIFY(!second.Shown());
        QVERIFY(!second.isVisible());

        // The same with an owner window that takes its tooltip along.
        auto owner = std::make_unique<QWidget>();
        // Owned by its parent widget, so it is not deleted here; the QPointer turns null once the
        // parent has destroyed it.
        QPointer<TMyToolTip> owned = new TMyToolTip(owner.get());
        FillDescription(*owned);
        owned->ShowAt(10, 10, 200);
        second.ShowAt(200, 10, 200);
        owner.reset();
        QVERIFY(owned.isNull());
        QTest::mouseClick(target_.get(), Qt::LeftButton);
        QVERIFY(!second.Shown());
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::MyToolTipTest)
#include "MyToolTipTest.moc"

#pragma once
// A design surface for the tests of the sizing handle: a surface with two
// bands, shapes on them that select themselves when pressed (passing the rest
// of the press on to the handle, as elements do), and one handle.

#include "Gpshape.h"
#include "Handles.h"
#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// A shape that attaches itself to the handle when pressed and then passes the
// press on until its release.
class TSelfSelectingShape : public TManyShape
{
public:
    TSelfSelectingShape(TStretchHandle *handle, QWidget *band, const QRect &bounds)
        : TManyShape(nullptr), m_handle(handle)
    {
        SetParent(band);
        SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TManyShape::MouseDown(button, shift, x, y);
        m_handle->Attach(this);
        m_passing = m_handle->AttachPending();
    }
    void MouseMove(TShiftState shift, int x, int y) override
    {
        if (m_passing)
            m_handle->PassMouseEvent(smeMouseMove, mbLeft, shift, InHandle(x, y));
        else
            TManyShape::MouseMove(shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        if (!m_passing)
            return TManyShape::MouseUp(button, shift, x, y);
        m_passing = false;
        m_handle->PassMouseEvent(smeMouseUp, button, shift, InHandle(x, y));
    }

private:
    QPoint InHandle(int x, int y) const { return m_handle->mapFromGlobal(mapToGlobal(QPoint(x, y))); }

    TStretchHandle *m_handle;
    bool m_passing = false;
};

class HandleFixture : public ::testing::Test
{
protected:
    HandleFixture()
    {
        Surface = std::make_unique<TControl>(nullptr, true);
        Surface->resize(400, 300);
        QPalette colours = Surface->palette();
        colours.setColor(QPalette::Window, Qt::white);
        Surface->setPalette(colours);
        Surface->setAutoFillBackground(true);
        Band1 = AddBand(40);
        Band2 = AddBand(100);
        Handle = std::make_unique<TStretchHandle>(nullptr);
    }

    ~HandleFixture() override { Handle.reset(); }

    TControl *AddBand(int top)
    {
        auto *band = new TControl(nullptr, true);
        band->SetParent(Surface.get());
        band->SetBounds(0, top, 400, 60);
        return band;
    }

    TSelfSelectingShape *AddShape(TControl *band, const QRect &bounds)
    {
        return new TSelfSelectingShape(Handle.get(), band, bounds);
    }

    void Show()
    {
        Surface->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Surface.get()));
    }

    // A drag from `from` to `to` (surface coordinates). The button goes down a
    // pixel to the left, so that the first move with the button held, which
    // starts the drag's arithmetic, is at `from` (the platform reports no move
    // that stays in place).
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint press = from - QPoint(1, 0);
        QTest::mouseMove(Surface.get(), press);
        QTest::mousePress(Surface.get(), Qt::LeftButton, modifiers, press);
        QTest::mouseMove(Surface.get(), from);
        QTest::mouseMove(Surface.get(), to);
        QTest::mouseRelease(Surface.get(), Qt::LeftButton, modifiers, to);
    }

    std::unique_ptr<TControl> Surface;
    TControl *Band1 = nullptr;
    TControl *Band2 = nullptr;
    std::unique_ptr<TStretchHandle> Handle;
};

} // namespace qv::test

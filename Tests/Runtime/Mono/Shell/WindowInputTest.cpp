// The main window's input in window mode: a second client of the test's own X server sends the
// window pointer and key events, the host's run loop takes them from the connection, and they
// arrive as touches of the game view and as typing in the on-screen keyboard. The input sources
// of the run loop are checked beside it over a pipe.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Classes/UI/WindowInput.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/EAGL/HostWindow.h"
#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/Screen.h"
#include "Classes/Host/PointerTouches.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "XvfbServer.h"

namespace
{
class WindowInput : public ::testing::Test
{
protected:
    // One server for the cases: starting it is most of their time.
    static void SetUpTestSuite() { s_Server = new XvfbServer(); }
    static void TearDownTestSuite()
    {
        delete s_Server;
        s_Server = nullptr;
    }
    void SetUp() override
    {
        if (!s_Server->Started())
            GTEST_SKIP() << "no X display: Xvfb (Debian package xvfb) did not start, so the window's input is not checked";
        m_Started = true;
        ASSERT_TRUE(HostWindow::OpenDisplay(false)) << s_Server->Display();
        m_Client = XOpenDisplay(s_Server->Display().c_str());
        ASSERT_NE(m_Client, nullptr);
        SetDisplayWindowMode(true);
        // 160 x 120 points at scale 2: a window of 320 x 240 pixels.
        SetMainScreenBounds(160.0f, 120.0f);
        SetMainScreenScale(2.0f);
        CreateScreenManager();
        GetScreenManager().SetSize(320, 240);
        m_Saved = GetVaravAppControllerEngine();
        VaravAppControllerEngine& engine = GetVaravAppControllerEngine();
        engine.initPlayerNoGraphics = [](const std::string&) {};
        engine.playerLoopTick = [] { return 0; };
        ResetShellLifecycleState();
        HostRunLoop::Reset();
        ResetInputStoreState();
        ResetPointerTouches();
        KeyboardDelegate::Destroy();
        m_Controller = std::make_unique<VaravAppController>();
        m_Controller->SetFrameLimit(0, false);
        ASSERT_TRUE(m_Controller->DidFinishLaunching(ShellDictionary()));
        ASSERT_NE(m_Controller->window()->hostWindow, nullptr);
        m_Window = m_Controller->window()->hostWindow->XWindowId();
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        m_Controller.reset();
        GetVaravAppControllerEngine() = m_Saved;
        ResetShellLifecycleState();
        HostRunLoop::Reset();
        ResetPointerTouches();
        ResetInputStoreState();
        DestroyScreenManager();
        SetMainScreenBounds(640.0f, 480.0f);
        SetMainScreenScale(1.0f);
        SetDisplayWindowMode(false);
        if (m_Client != nullptr)
            XCloseDisplay(m_Client);
        HostWindow::CloseDisplay();
    }

    void Send(XEvent event, long mask)
    {
        event.xany.window = m_Window;
        event.xany.display = m_Client;
        XSendEvent(m_Client, m_Window, False, mask, &event);
        XSync(m_Client, False);
    }
    void Button(int type, unsigned button, int x, int y, Time time)
    {
        XEvent event = {};
        event.type = type;
        event.xbutton.button = button;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.time = time;
        event.xbutton.same_screen = True;
        Send(event, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
    void Motion(int x, int y, Time time)
    {
        XEvent event = {};
        event.type = MotionNotify;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.time = time;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
        Send(event, PointerMotionMask);
    }
    void Leave(int mode, Time time)
    {
        XEvent event = {};
        event.type = LeaveNotify;
        event.xcrossing.mode = mode;
        event.xcrossing.time = time;
        event.xcrossing.same_screen = True;
        Send(event, LeaveWindowMask);
    }
    void Key(KeySym keysym, unsigned state, Time time)
    {
        XEvent event = {};
        event.type = KeyPress;
        event.xkey.keycode = XKeysymToKeycode(m_Client, keysym);
        ASSERT_NE(event.xkey.keycode, 0u) << XKeysymToString(keysym);
        event.xkey.state = state;
        event.xkey.time = time;
        event.xkey.same_screen = True;
        Send(event, KeyPressMask);
    }
    // Turns of the run loop until the condition holds; a bounded wait for the server's delivery.
    static bool Pump(const std::function<bool()>& done)
    {
        for (int turn = 0; turn < 200; ++turn)
        {
            HostRunLoop::RunOneTurn(0.01);
            if (done())
                return true;
        }
        return false;
    }
    // Every event the server has sent: the sender's sync had the server write them before its reply.
    static void Drain()
    {
        HostRunLoop::RunOneTurn(0.0);
        for (int turn = 0; turn < 100; ++turn)
        {
            pollfd fd = {HostWindow::ConnectionFd(), POLLIN, 0};
            if (poll(&fd, 1, 0) == 0 && !HostWindow::HasBufferedEvents())
                return;
            HostRunLoop::RunOneTurn(0.0);
        }
    }
    static Touch Only()
    {
        Touch touch{};
        EXPECT_EQ(GetTouchCount(), 1);
        EXPECT_TRUE(GetTouch(0, touch));
        return touch;
    }
    static std::string Text()
    {
        std::string text;
        KeyboardGetText(text);
        return text;
    }

    static XvfbServer* s_Server;
    bool m_Started = false;
    Display* m_Client = nullptr;
    ::Window m_Window = 0;
    VaravAppControllerEngine m_Saved{};
    std::unique_ptr<VaravAppController> m_Controller;
};

TEST_F(WindowInput, ButtonOneIsAFingerOnTheGameViewInItsPoints)
{
    ASSERT_TRUE(IsWindowInputRunning());
    ASSERT_EQ(GetTouchGameView(), m_Controller->varavView()->touchView());

    // Other buttons are no finger: the first press of button 1 is the touch.
    Button(ButtonPress, Button3, 10, 10, 900);
    Button(ButtonPress, Button1, 40, 60, 1000);
    ASSERT_TRUE(Pump([] { return IsPointerDown(); }));
    Button(ButtonRelease, Button3, 10, 10, 1010);
    AdvanceTouchFrame();
    Touch touch = Only();
    EXPECT_EQ(touch.phase, kTouchBegan);
    // Pixels (40, 60) are points (20, 30) of a 160 x 120 view, on a 320 x 240 screen from below.
    EXPECT_EQ(touch.rawPosition.x, 20.0f);
    EXPECT_EQ(touch.rawPosition.y, 30.0f);
    EXPECT_EQ(touch.position.x, 40.0f);
    EXPECT_EQ(touch.position.y, 180.0f);
    EXPECT_EQ(touch.tapCount, 1);

    Motion(80, 60, 1050);
    Drain();
    AdvanceTouchFrame();
    touch = Only();
    EXPECT_EQ(touch.phase, kTouchMoved);
    EXPECT_EQ(touch.deltaPosition.x, 40.0f);
    EXPECT_FLOAT_EQ(touch.deltaTime, 0.05f) << "the gap between the server's event times";

    Button(ButtonRelease, Button1, 80, 60, 1100);
    ASSERT_TRUE(Pump([] { return !IsPointerDown(); }));
    AdvanceTouchFrame();
    EXPECT_EQ(Only().phase, kTouchEnded);
    AdvanceTouchFrame();

    // Pressed again soon near the last press (0.3 s, one point away): a second tap.
    Button(ButtonPress, Button1, 42, 62, 1300);
    ASSERT_TRUE(Pump([] { return IsPointerDown(); }));
    AdvanceTouchFrame();
    EXPECT_EQ(Only().tapCount, 2);

    // Leaving while the press holds the pointer keeps the finger; a grab of another client ends it.
    Leave(NotifyNormal, 1350);
    Leave(NotifyGrab, 1400);
    ASSERT_TRUE(Pump([] { return !IsPointerDown(); }));
    AdvanceTouchFrame();
    EXPECT_FLOAT_EQ(Only().deltaTime, 0.1f) << "ended by the grab, not by the plain leave";
    EXPECT_EQ(Only().phase, kTouchCancelled);
}

TEST_F(WindowInput, KeysTypeIntoTheOpenKeyboardReturnIsDoneAndEscapeCancels)
{
    // Without an open keyboard keys change nothing: the z is not in the text.
    Key(XK_z, 0, 100);
    Drain();
    KeyboardShow(0, false, false, false, false, "lamp", "");
    ASSERT_TRUE(Pump([] { return KeyboardIsActive(); }));
    EXPECT_EQ(Text(), "lamp");

    Key(XK_space, 0, 200);
    Key(XK_b, ShiftMask, 210);
    Key(XK_KP_2, Mod2Mask, 220);
    // Modifiers and function keys type nothing.
    Key(XK_Shift_L, 0, 230);
    Key(XK_F5, 0, 240);
    ASSERT_TRUE(Pump([] { return Text() == "lamp B2"; })) << Text();
    Key(XK_Return, 0, 250);
    ASSERT_TRUE(Pump([] { return KeyboardIsDone(); }));
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(Text(), "lamp B2");

    KeyboardShow(0, false, false, false, false, "hall", "");
    ASSERT_TRUE(Pump([] { return KeyboardIsActive(); }));
    Key(XK_x, 0, 300);
    ASSERT_TRUE(Pump([] { return Text() == "hallx"; })) << Text();
    Key(XK_Escape, 0, 310);
    ASSERT_TRUE(Pump([] { return KeyboardIsDone(); }));
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_EQ(Text(), "hall");
}

XvfbServer* WindowInput::s_Server = nullptr;

// The run loop's input sources, over a pipe.
class RunLoopSources : public ::testing::Test
{
protected:
    RunLoopSources()
    {
        HostRunLoop::Reset();
        EXPECT_EQ(pipe(m_Pipe), 0);
    }
    ~RunLoopSources() override
    {
        HostRunLoop::Reset();
        close(m_Pipe[0]);
        close(m_Pipe[1]);
    }
    void Write() { ASSERT_EQ(write(m_Pipe[1], "x", 1), 1); }
    void Read()
    {
        char byte;
        ASSERT_EQ(read(m_Pipe[0], &byte, 1), 1);
    }

    int m_Pipe[2] = {-1, -1};
    std::string m_Order;
};

TEST_F(RunLoopSources, AReadableSourceDrainsBeforeTheTurnsDueWork)
{
    const HostRunLoop::SourceId source = HostRunLoop::AddInputSource(m_Pipe[0], [this] {
        Read();
        m_Order += "input ";
    });
    ASSERT_NE(source, 0u);
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(m_Order, "") << "nothing to read";

    HostRunLoop::PerformAfterDelay([this] { m_Order += "work "; }, 0.0);
    Write();
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(m_Order, "input work ");

    // A turn without due work waits for the source and drains it as soon as it is readable.
    m_Order.clear();
    Write();
    HostRunLoop::RunOneTurn(5.0);
    EXPECT_EQ(m_Order, "input ");

    HostRunLoop::RemoveInputSource(source);
    Write();
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(m_Order, "input ") << "a removed source drains no more";
    Read();
    EXPECT_EQ(HostRunLoop::AddInputSource(-1, [] {}), 0u);
}

TEST_F(RunLoopSources, InputAlreadyReadAheadDrainsWithoutTheDescriptor)
{
    int buffered = 0;
    HostRunLoop::AddInputSource(m_Pipe[0], [&] { --buffered; }, [&] { return buffered > 0; });
    HostRunLoop::RunOneTurn(0.0);
    buffered = 2;
    HostRunLoop::RunOneTurn(0.0);
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(buffered, 0);
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(buffered, 0) << "drained only while something waits";
}

TEST_F(RunLoopSources, ADrainThatRemovesAnotherSourceKeepsItFromRunning)
{
    int second[2];
    ASSERT_EQ(pipe(second), 0);
    HostRunLoop::SourceId other = 0;
    HostRunLoop::AddInputSource(m_Pipe[0], [&] {
        Read();
        m_Order += "first ";
        HostRunLoop::RemoveInputSource(other);
    });
    other = HostRunLoop::AddInputSource(second[0], [this] { m_Order += "second "; });
    Write();
    ASSERT_EQ(write(second[1], "x", 1), 1);
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(m_Order, "first ");
    close(second[0]);
    close(second[1]);
}
}

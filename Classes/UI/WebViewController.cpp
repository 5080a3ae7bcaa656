/*
 * Puts a web view and a close button into a window's view list and takes them out again. The
 * controller owns both views while the window holds plain pointers to them, so RemoveViews has to
 * run before the views are destroyed. m_Window is set just while they are listed, and the status
 * bar flag is shared by the application.
 */
#include "Classes/UI/WebViewController.h"

#include <algorithm>

#include "Classes/UI/VaravView.h"
#include "Classes/Varav/DisplayManager.h"
#include "Runtime/Player/Player.h"

namespace
{
bool gStatusBarHidden = true;
}

bool IsStatusBarHidden() { return gStatusBarHidden; }
void SetStatusBarHidden(bool hidden) { gStatusBarHidden = hidden; }

WebViewController::WebViewController()
    : m_WebView(std::make_unique<UIView>(320.0f, 432.0f)), m_CloseButton(std::make_unique<UIView>(320.0f, 32.0f))
{
}

WebViewController::~WebViewController()
{
    // The body runs before the members are destroyed, so the window's list loses its pointers
    // while the views still exist.
    RemoveViews();
}

void WebViewController::load(const std::string& url, ShellWindow* keyWindow)
{
    // A second load first takes the views out of the earlier window, so they are never listed
    // twice.
    RemoveViews();
    m_Window = keyWindow;
    if (m_Window != nullptr)
    {
        m_Window->subviews.push_back(m_WebView.get());
        m_Window->subviews.push_back(m_CloseButton.get());
    }
    SetStatusBarHidden(false);
    m_URL = url;
    m_HTML.clear();
}

void WebViewController::action()
{
    RemoveViews();
    SetStatusBarHidden(true);
    SetPlayerPause(kPlayerRunning);
}

void WebViewController::webViewDidFailLoadWithError(const std::string& localizedDescription)
{
    m_HTML = "<html><center><font size=+5 color='red'>An error occurred:<br>" + localizedDescription + "</font></center></html>";
}

void WebViewController::RemoveViews()
{
    // Null means the views are in no window, so repeated calls do nothing.
    if (m_Window == nullptr)
        return;
    std::vector<UIView*>& views = m_Window->subviews;
    views.erase(std::remove_if(views.begin(), views.end(),
                               [this](UIView* view) { return view == m_WebView.get() || view == m_CloseButton.get(); }),
                views.end());
    m_Window = nullptr;
}

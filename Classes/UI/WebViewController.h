#pragma once
// A small page viewer over the key window: a web view above a "Close" button. Nothing in this
// application opens one. Pages are not rendered on this host: the viewer keeps the URL it was
// asked to load and, when a load fails, the error page it would show. Closing it takes both views
// away, hides the status bar and resumes the player. Main thread.

#include <memory>
#include <string>

class UIView;
struct ShellWindow;

class WebViewController
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Adds both views to the window and shows the status bar.
    void load(const std::string& url, ShellWindow* keyWindow);
    // The close button's action.
    void action();
    void webViewDidFailLoadWithError(const std::string& localizedDescription);

    UIView* webView() const { return m_WebView.get(); }
    UIView* closeButton() const { return m_CloseButton.get(); }
    const std::string& loadedURL() const { return m_URL; }
    const std::string& shownHTML() const { return m_HTML; }

private:
    void RemoveViews();

    std::unique_ptr<UIView> m_WebView;
    std::unique_ptr<UIView> m_CloseButton;
    ShellWindow* m_Window = nullptr;
    std::string m_URL;
    std::string m_HTML;
};

// The application's status bar.
bool IsStatusBarHidden();
void SetStatusBarHidden(bool hidden);

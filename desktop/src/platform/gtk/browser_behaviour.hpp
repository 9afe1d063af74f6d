#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace velbrook {

// Files dragged onto the view go to the shell, which takes no action on them;
// the page's drop zones never see them. Other drags reach the page as usual.
void keep_file_drops_from_page(WebKitWebView* view);

// Windows the page opens by script (print windows, text windows) open as
// windows of their own, as in a browser, the local origin's pages included;
// none of them gets the page scripts or the command bridge.
void open_script_windows(WebKitWebView* view);

// Downloads are saved in `folder` under a safe name no other file there has.
void save_downloads(WebKitWebContext* context, std::string folder);

}  // namespace velbrook

#include "platform/gtk/web_context.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/browser_behaviour.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace velbrook {
namespace {

// Takes the body over without copying it.
template <typename Body>
GBytesPtr bytes_owning(Body body) {
  auto* owned = new Body(std::move(body));
  return GBytesPtr(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<Body*>(p); }, owned));
}

// `answer.body` is ignored: the body is `bytes`.
void finish(WebKitURISchemeRequest* request, const AssetResponse& answer, GBytesPtr bytes) {
  GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response = adopt(webkit_uri_scheme_response_new(
      stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        soup_status_get_phrase(answer.status));
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // The response takes the headers over.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* plan = static_cast<const WindowShellPlan*>(data);
  AssetResponse answer = plan->serve(webkit_uri_scheme_request_get_uri(request));
  GBytesPtr body = bytes_owning(std::move(answer.body));
  finish(request, answer, std::move(body));
}

// When the web view's processes start giving memory back. WebKit's default
// limit is the machine's memory (at most 3 GB), so a long session kept its
// caches until a third of that; here the conservative policy (caches, decoded
// data) starts at a third of 1 GB and the strict one at half. No process is
// ever killed (a kill threshold of 0).
constexpr guint kMemoryLimitMb = 1024;

using MemoryPressurePtr = std::unique_ptr<WebKitMemoryPressureSettings,
                                          ReleaseWith<webkit_memory_pressure_settings_free>>;

MemoryPressurePtr memory_pressure() {
  MemoryPressurePtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kMemoryLimitMb);
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
  return settings;
}

}  // namespace

WebKitWebContext* make_web_context(const WindowShellPlan& plan) {
  std::string data = plan.profile_folder + "/data";
  std::string cache = plan.profile_folder + "/cache";
  MemoryPressurePtr pressure = memory_pressure();
  // The network process's, before it starts.
  webkit_website_data_manager_set_memory_pressure_settings(pressure.get());
  GObjectPtr<WebKitWebsiteDataManager> manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                  manager.get(), "memory-pressure-settings",
                                                  pressure.get(), nullptr));
  // One document that never navigates to another: no page cache for going
  // back, no memory cache of resources the page already holds.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // Secure (a secure context: crypto.subtle, clipboard writes) and CORS-enabled
  // (module scripts, credentialed fetch to the backend). Not "local": that
  // refuses module workers (the PDF worker) and navigations from web pages back
  // to the local origin (the identity provider's redirect).
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, plan.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, plan.scheme.c_str());
  webkit_web_context_register_uri_scheme(context, plan.scheme.c_str(), on_scheme_request,
                                         const_cast<WindowShellPlan*>(&plan), nullptr);
  // Byte results reach the page through the shell's extension in the web
  // view's process (bridge/byte_transport.hpp).
  webkit_web_context_set_web_extensions_directory(context, plan.web_extensions_folder.c_str());
  save_downloads(context, plan.downloads_folder);
  return context;
}

}  // namespace velbrook

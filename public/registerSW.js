// Registers the offline shell once the page has loaded. Where the page's scheme cannot have
// a service worker (the desktop window), the refusal is expected and left unreported.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('/sw.js', { scope: '/' }).catch(function () {});
  });
}

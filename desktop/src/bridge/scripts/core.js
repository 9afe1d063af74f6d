// The global script interface: `__DESKTOP__` with the bridge's generic call.
(() => {
  const internals = window.__DESKTOP_INTERNALS__;
  if (!internals) return;
  const invoke = (cmd, args = {}, options) => internals.invoke(cmd, args, options);
  Object.defineProperty(window, '__DESKTOP__', {
    value: { core: Object.freeze({ invoke }) },
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();

/*
 * Wraps calls of page functions and constructors so that the returned references are owned and
 * released.
 */
#include "platform/gtk/web_extension/script_calls.hpp"

namespace velbrook {

void call(JSCValue* function, JSCValue* argument) {
  GObjectPtr<JSCValue> ignored =
      adopt(jsc_value_function_call(function, JSC_TYPE_VALUE, argument, G_TYPE_NONE));
}

void call_with_text(JSCValue* function, const char* text) {
  GObjectPtr<JSCValue> message = adopt(jsc_value_new_string(jsc_value_get_context(function), text));
  call(function, message.get());
}

GObjectPtr<JSCValue> new_buffer(JSCValue* constructor, std::uint64_t size) {
  JSCContext* context = jsc_value_get_context(constructor);
  // The size travels as a double, the number type of scripts, which is exact up to 2^53.
  GObjectPtr<JSCValue> buffer = adopt(jsc_value_constructor_call(
      constructor, G_TYPE_DOUBLE, static_cast<double>(size), G_TYPE_NONE));
  if (jsc_context_get_exception(context) != nullptr) {
    // A failed allocation shows as an exception; it is cleared so that it does not linger in the
    // page's context.
    jsc_context_clear_exception(context);
    return nullptr;
  }
  if (!jsc_value_is_array_buffer(buffer.get())) return nullptr;
  return buffer;
}

}  // namespace velbrook

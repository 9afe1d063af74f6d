/*
 * Passes the descriptor straight to the generated construction and returns its result.
 */
#include "app/generated_context.hpp"

namespace velbrook {

GeneratedContext run_context_creation(EmbeddedAssetSetDescriptor descriptor) {
  return build_generated_context(descriptor);
}

}  // namespace velbrook

// A write that runs one at a time. The mutation's own busy state reaches the view a moment
// after the press, so a second press in between is refused here, by what the mutation cache
// holds, rather than by the view.
import {
  useMutation,
  useQueryClient,
  type MutateOptions,
  type MutationKey,
  type UseMutationOptions,
  type UseMutationResult,
} from '@tanstack/react-query';

export type ExclusiveMutation<TData, TVariables, TContext = unknown> = UseMutationResult<
  TData,
  Error,
  TVariables,
  TContext
> & {
  /**
   * Starts the write unless one under the same key runs; says whether it started. Callbacks
   * given here, like those of `mutate`, run only while the view is still shown.
   */
  start: (variables: TVariables, options?: MutateOptions<TData, Error, TVariables, TContext>) => boolean;
};

/** Writes that share a `mutationKey` (or a key's beginning) exclude one another. */
export function useExclusiveMutation<TData, TVariables = void, TContext = unknown>(
  options: UseMutationOptions<TData, Error, TVariables, TContext> & { mutationKey: MutationKey },
): ExclusiveMutation<TData, TVariables, TContext> {
  const client = useQueryClient();
  const mutation = useMutation(options);
  const { mutationKey } = options;
  const start: ExclusiveMutation<TData, TVariables, TContext>['start'] = (variables, callbacks) => {
    if (client.isMutating({ mutationKey }) > 0) return false;
    mutation.mutate(variables, callbacks);
    return true;
  };
  return { ...mutation, start };
}

// A write that runs one at a time. The mutation's own busy state reaches the view a moment
// after the press, so a second press in between is refused here, by what the mutation cache
// holds, rather than by the view.
import {
  useMutation,
  useQueryClient,
  type MutationKey,
  type UseMutationOptions,
  type UseMutationResult,
} from '@tanstack/react-query';

export type ExclusiveMutation<TData, TVariables> = UseMutationResult<TData, Error, TVariables> & {
  /** Starts the write unless one under the same key runs; says whether it started. */
  start: (variables: TVariables) => boolean;
};

/** Writes that share a `mutationKey` (or a key's beginning) exclude one another. */
export function useExclusiveMutation<TData, TVariables = void, TContext = unknown>(
  options: UseMutationOptions<TData, Error, TVariables, TContext> & { mutationKey: MutationKey },
): ExclusiveMutation<TData, TVariables> {
  const client = useQueryClient();
  const mutation = useMutation(options);
  const { mutationKey } = options;
  const start = (variables: TVariables) => {
    if (client.isMutating({ mutationKey }) > 0) return false;
    mutation.mutate(variables);
    return true;
  };
  return { ...(mutation as UseMutationResult<TData, Error, TVariables>), start };
}

// Backend calls of the settings page: the user's own agent keys and model-provider keys, with
// the queries of the two reads. A provider key goes out in one request body and is never read
// back; a personal agent key comes back once, in its issue answer, and is kept by nothing here.
import { queryOptions } from '@tanstack/react-query';
import { ApiError, bodyOf, detailText } from '../../lib/api';
import { answerFailure, request } from '../../lib/request';
import { isRecord } from '../../lib/records';
import { SECTION_READ } from '../../lib/sectionRead';
import { credentialsOf, type IssuedCredential, type McpCredential } from '../admin';
import { providerKeyStatusOf, type ProviderKeyStatus } from './model';

const PORTAL = '/api/portal/credentials';
const segment = (id: string | number) => encodeURIComponent(String(id));

/**
 * The answer of a personal-key call: the body (an unreadable one counts as empty), or for
 * a non-2xx answer the body's `detail`, else "<label> error: <status>", with the status.
 */
export async function readPortalJson(response: Response, label: string): Promise<Record<string, unknown>> {
  const body = await bodyOf(response);
  if (!response.ok)
    throw new ApiError(detailText(body.detail) ?? `${label} error: ${response.status}`, response.status);
  return body;
}

const portalCall = (path: string, label: string, method: string, json?: unknown) =>
  request(path, { method, json, read: (response) => readPortalJson(response, label) });

export const listPersonalKeys = async (): Promise<McpCredential[]> =>
  credentialsOf(await portalCall(PORTAL, 'Agent keys', 'GET'));

export async function issuePersonalKey(label: string): Promise<IssuedCredential> {
  const body = await portalCall(PORTAL, 'Issue agent key', 'POST', { label });
  // Without its key the answer is of no use, and the page must not pretend one was made.
  if (typeof body.token !== 'string' || !body.token)
    throw new Error('Issue agent key error: no key came back.');
  return {
    token: body.token,
    credential: isRecord(body.credential) ? (body.credential as unknown as McpCredential) : undefined,
    connection: isRecord(body.connection) ? body.connection : undefined,
  };
}

export const revokePersonalKey = async (keyId: string | number): Promise<Partial<McpCredential>> =>
  (await portalCall(
    `${PORTAL}/${segment(keyId)}/revoke`,
    'Revoke agent key',
    'POST',
  )) as Partial<McpCredential>;

const PROVIDER_KEYS = '/api/settings/api-keys';

/** Provider-key failures carry no status: the body's `detail`, else "<text>: <status>". */
async function statusOf(response: Response, text: string): Promise<ProviderKeyStatus> {
  if (!response.ok) throw await answerFailure(response, text);
  try {
    return providerKeyStatusOf(await response.json());
  } catch {
    throw new Error(`${text}: the answer could not be read`);
  }
}

export const getProviderKeys = async (): Promise<ProviderKeyStatus> =>
  request(PROVIDER_KEYS, { read: (response) => statusOf(response, 'Settings error') });

/** Stores the key for the provider, or removes the stored one when the key is empty or absent. */
export async function saveProviderKey(providerId: string, key?: string | null): Promise<ProviderKeyStatus> {
  return request(`${PROVIDER_KEYS}/${segment(providerId)}`, {
    method: 'PUT',
    json: { api_key: key ? key : null },
    read: (response) => statusOf(response, 'Settings save error'),
  });
}

// Every read key ends with the visit of the section reading it (`useVisit`), so each showing
// reads for itself.
export const settingsKeys = {
  personalKeys: (visit: number) => ['settings', 'personal-keys', visit] as const,
  providerKeys: (visit: number) => ['settings', 'provider-keys', visit] as const,
  /** The personal-key writes, one at a time between them. */
  personalKeyWrites: () => ['settings', 'personal-key-write'] as const,
  /** One provider's key writes, one at a time. */
  providerKeyWrite: (providerId: string) => ['settings', 'provider-key-write', providerId] as const,
};

export const settingsQueries = {
  personalKeys: (visit: number) =>
    queryOptions({
      queryKey: settingsKeys.personalKeys(visit),
      queryFn: () => listPersonalKeys(),
      ...SECTION_READ,
    }),
  providerKeys: (visit: number) =>
    queryOptions({
      queryKey: settingsKeys.providerKeys(visit),
      queryFn: () => getProviderKeys(),
      ...SECTION_READ,
    }),
};

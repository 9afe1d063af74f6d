// The user's preference object on the backend, read and written whole.
import { request } from '../lib/request';

export interface CaseModulePrefs {
  collapsed?: Record<string, boolean>;
  hidden?: Record<string, true>;
}

/** Keys other than these belong to other writers and are always written back untouched. */
export interface UserPrefs {
  theme?: string;
  case_modules?: CaseModulePrefs;
  [key: string]: unknown;
}

const PREFS_PATH = '/api/me/prefs';

function isPlainObject(value: unknown): value is UserPrefs {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Raises "Prefs error: <status>" for a failed answer; anything but a JSON object reads as {}. */
export async function getPrefs(): Promise<UserPrefs> {
  return request(PREFS_PATH, {
    credentials: 'include',
    read: async (response) => {
      if (!response.ok) throw new Error(`Prefs error: ${response.status}`);
      let body: unknown;
      try {
        body = await response.json();
      } catch {
        // Unreadable is not the same as empty: a writer must not overwrite what it could not read.
        throw new Error('Prefs error: the answer is not JSON');
      }
      return isPlainObject(body) ? body : {};
    },
  });
}

/** Writes the whole object; true when the backend accepted it. Never raises. */
export async function savePrefs(prefs: UserPrefs): Promise<boolean> {
  try {
    return await request(PREFS_PATH, {
      method: 'PUT',
      credentials: 'include',
      json: prefs,
      read: async (response) => response.ok,
    });
  } catch {
    return false;
  }
}

let queue: Promise<unknown> = Promise.resolve();

/**
 * One read-merge-write of the preferences, run after every earlier one of this page has
 * finished, so two writers never send an object that lacks the other's key. `change` gets
 * the object just read and returns the whole object to write, or null to write nothing.
 * `wanted`, asked when the turn comes, lets a writer whose change is already overtaken
 * skip even the read. A failed read writes nothing. Resolves to true only when a write
 * was accepted.
 */
export function updatePrefs(
  change: (prefs: UserPrefs) => UserPrefs | null,
  wanted: () => boolean = () => true,
): Promise<boolean> {
  const step = queue.then(async () => {
    if (!wanted()) return false;
    let read: UserPrefs;
    try {
      read = await getPrefs();
    } catch {
      return false;
    }
    const next = change(read);
    return next ? savePrefs(next) : false;
  });
  queue = step.catch(() => undefined);
  return step;
}

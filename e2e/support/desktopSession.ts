// The desktop window's tests start it one way: on a virtual display of their own, with a home
// folder of their own (the window's profile, downloads and documents live under it, so a test
// never writes into a real one) whose default handler for web, mail and telephone addresses is a
// stub that writes down each address it is given, so a test sees what the window handed to the
// system.
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import { DesktopWindow, VirtualDisplay } from './desktopWindow';

const HANDLED_SCHEMES = ['http', 'https', 'mailto', 'tel'];

function write(path: string, text: string) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
}

export interface DesktopSessionOptions {
  /** Files written into the home folder before the window starts, by their path under it. */
  homeFiles?: Record<string, string>;
  /** Folders made in the home folder before the window starts. */
  homeFolders?: string[];
}

/** One run of the window in its sandbox. */
export class DesktopSession {
  private constructor(
    readonly display: VirtualDisplay,
    readonly window: DesktopWindow,
    readonly home: string,
  ) {}

  static async start({
    homeFiles = {},
    homeFolders = [],
  }: DesktopSessionOptions = {}): Promise<DesktopSession> {
    const home = mkdtempSync(join(tmpdir(), 'velbrook-home-'));
    const config = join(home, '.config');
    const data = join(home, '.local/share');
    const recorder = join(home, 'record-open');
    write(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${join(home, 'opened.txt')}'\n`);
    chmodSync(recorder, 0o700);
    write(
      join(data, 'applications/velbrook-fake-open.desktop'),
      `[Desktop Entry]\nType=Application\nName=Fake opener\nNoDisplay=true\nExec=${recorder} %u\n` +
        `MimeType=${HANDLED_SCHEMES.map((scheme) => `x-scheme-handler/${scheme};`).join('')}\n`,
    );
    write(
      join(config, 'mimeapps.list'),
      `[Default Applications]\n${HANDLED_SCHEMES.map((scheme) => `x-scheme-handler/${scheme}=velbrook-fake-open.desktop\n`).join('')}`,
    );
    for (const folder of homeFolders) mkdirSync(join(home, folder), { recursive: true });
    for (const [path, text] of Object.entries(homeFiles)) write(join(home, path), text);
    let display: VirtualDisplay | undefined;
    try {
      display = await VirtualDisplay.start();
      const window = await DesktopWindow.launch(display, {
        dataHome: data,
        env: { HOME: home, XDG_CONFIG_HOME: config },
      });
      return new DesktopSession(display, window, home);
    } catch (error) {
      await display?.stop();
      rmSync(home, { recursive: true, force: true });
      throw error;
    }
  }

  /** The addresses the window handed to the system's handler, in the order it was given them. */
  openedAddresses = (): string[] => {
    const opened = join(this.home, 'opened.txt');
    return existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [];
  };

  async stop(): Promise<void> {
    await this.window.close();
    await this.display.stop();
    rmSync(this.home, { recursive: true, force: true });
  }
}

/** A session started before the file's tests and stopped after them. */
export function desktopSessionForFile(options: DesktopSessionOptions = {}): {
  readonly session: DesktopSession;
  readonly window: DesktopWindow;
} {
  let session: DesktopSession | undefined;
  beforeAll(async () => {
    session = await DesktopSession.start(options);
  });
  afterAll(async () => {
    await session?.stop();
  });
  const started = () => {
    if (!session) throw new Error('the desktop window has not started');
    return session;
  };
  return {
    get session() {
      return started();
    },
    get window() {
      return started().window;
    },
  };
}

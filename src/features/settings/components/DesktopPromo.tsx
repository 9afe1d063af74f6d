import { IconSet } from '../../../components/icons';
import { showToast } from '../../../components/toast';
import { DESKTOP_INSTALLERS } from '../../../lib/config';
import { platformOf, type DesktopPlatform } from '../model';
import { SettingsCard, Tiles, sectionTitleClass, type Tile } from './SettingsParts';

interface Download {
  platform: DesktopPlatform;
  label: string;
  extension: string;
  /** The platform as the toast names it. */
  name: string;
}

const DOWNLOADS: readonly Download[] = [
  { platform: 'mac', label: 'Download for Mac', extension: '(.dmg)', name: 'macOS' },
  { platform: 'windows', label: 'Download for PC', extension: '(.exe)', name: 'Windows' },
];

const TILES: readonly Tile[] = [
  {
    title: 'Direct Local File Access',
    text: 'Select files directly from your local hard drive, USB drives, or mapped enterprise network locations without web browser limitations.',
    Icon: IconSet.HardDrive,
  },
  {
    title: 'OneDrive & SharePoint Integration',
    text: 'Connect synced local folder paths for auto-ingestion. Files dropped into your local case folders automatically stream to Velbrook.',
    Icon: IconSet.FolderSync,
  },
  {
    title: 'Dedicated Secure Storage',
    text: 'Native application sandbox enforces end-to-end encrypted file streaming directly to your private enterprise Velbrook instance.',
    Icon: IconSet.ShieldCheck,
  },
];

export interface DesktopPromoProps {
  /** Where each installer is downloaded from; "" where none is offered. */
  installers?: Record<DesktopPlatform, string>;
  userAgent?: string;
}

function buttonClassOf(emphasised: boolean) {
  return `inline-flex items-center gap-2 rounded-lg px-4 py-2 text-body font-medium focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-accent ${
    emphasised
      ? 'bg-ink-900 text-ink-fill-foreground ring-2 ring-accent ring-offset-2 ring-offset-bg'
      : 'border border-kes-border text-ink-900 hover:bg-bg-hover'
  }`;
}

/**
 * A download that is offered is a link (which the desktop window hands to the system's
 * browser), announced as it starts; one that is not offered says so and downloads nothing.
 */
function DownloadButton({
  download,
  href,
  emphasised,
}: {
  download: Download;
  href: string;
  emphasised: boolean;
}) {
  const content = (
    <>
      <IconSet.Download aria-hidden="true" className="h-4 w-4" />
      {download.label} <span className="opacity-70">{download.extension}</span>
    </>
  );
  if (!href)
    return (
      <button
        type="button"
        className={buttonClassOf(emphasised)}
        onClick={() =>
          showToast('info', `No Velbrook Desktop installer for ${download.name} is offered here`, {
            description:
              'This deployment has no installer to download; ask your administrator for the desktop app.',
          })
        }
      >
        {content}
      </button>
    );
  return (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      className={buttonClassOf(emphasised)}
      onClick={() =>
        showToast('info', `Preparing Velbrook Desktop Installer for ${download.name.toUpperCase()}…`, {
          description: 'The native application bundle (.dmg / .exe) is downloading.',
        })
      }
    >
      {content}
    </a>
  );
}

export function DesktopPromo({
  installers = DESKTOP_INSTALLERS,
  userAgent = navigator.userAgent,
}: DesktopPromoProps) {
  const detected = platformOf(userAgent);
  return (
    <SettingsCard label="Velbrook Intelligence for Desktop">
      <div className="flex flex-wrap items-center gap-2">
        <span className="rounded-full bg-accent-soft px-2 py-0.5 text-caption font-semibold text-accent">
          Native Desktop App
        </span>
        <span className="font-mono text-mono-xs text-ink-600">v8.7 Desktop Edition</span>
      </div>
      <h2 className={`mt-2 ${sectionTitleClass}`}>Velbrook Intelligence for Desktop (Mac &amp; PC)</h2>
      <p className="mt-1 text-ui text-ink-700">
        Install the native Velbrook app on your computer for full, instant access to local drives, watched
        folders, and secure desktop ingestion.
      </p>
      <div className="mt-4 flex flex-wrap gap-3">
        {DOWNLOADS.map((download) => (
          <DownloadButton
            key={download.platform}
            download={download}
            href={installers[download.platform]}
            emphasised={download.platform === detected}
          />
        ))}
      </div>
      <Tiles tiles={TILES} className="mt-5" />
    </SettingsCard>
  );
}

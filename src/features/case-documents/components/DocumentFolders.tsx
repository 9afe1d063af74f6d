import { memo, useMemo, type ReactNode, type RefObject } from 'react';
import { IconSet } from '../../../components/icons';
import type { CaseDocument } from '../../documents';
import { folderGroups } from '../listing';
import { rowKeys } from './rowKeys';
import { VirtualRows, type VirtualRow } from './VirtualRows';

export interface DocumentFoldersProps {
  /** Every listed document, filed once; the search only picks from them. */
  docs: readonly CaseDocument[];
  visible: ReadonlySet<CaseDocument>;
  /** With a search, every folder is open. */
  searching: boolean;
  openFolders: Readonly<Record<string, boolean>>;
  onToggleFolder: (family: string) => void;
  renderRow: (doc: CaseDocument) => ReactNode;
  scrollRef: RefObject<HTMLElement | null>;
}

interface FolderHeaderProps {
  family: string;
  label: string;
  color: string;
  count: number;
  open: boolean;
  onToggle: (family: string) => void;
}

const FolderHeader = memo(function FolderHeader({
  family,
  label,
  color,
  count,
  open,
  onToggle,
}: FolderHeaderProps) {
  return (
    <button
      type="button"
      aria-expanded={open}
      onClick={() => onToggle(family)}
      className="flex w-full items-center gap-2 border-b border-kes-border-subtle bg-bg-muted/50 px-3 py-2 text-left text-meta font-semibold text-kes-ink hover:bg-bg-hover"
    >
      <IconSet.ChevronRight
        aria-hidden="true"
        className={`h-3.5 w-3.5 text-kes-muted transition-transform ${open ? 'rotate-90' : ''}`}
      />
      <span aria-hidden="true" className="h-2 w-2 rounded-full" style={{ background: color }} />
      <span className="flex-1">{label}</span>
      <span className="font-mono text-caption font-normal text-kes-muted">{count}</span>
    </button>
  );
});

/** The documents filed by family, each family a folder that opens and closes. */
export function DocumentFolders({
  docs,
  visible,
  searching,
  openFolders,
  onToggleFolder,
  renderRow,
  scrollRef,
}: DocumentFoldersProps) {
  const filed = useMemo(
    () =>
      folderGroups(docs).map((group) => ({
        ...group,
        keyed: rowKeys(group.docs.map((doc) => ({ key: `doc-${String(doc.document_id ?? doc.id)}`, doc }))),
      })),
    [docs],
  );
  const groups = useMemo(
    () =>
      filed
        .map((group) => ({ ...group, keyed: group.keyed.filter(({ item }) => visible.has(item.doc)) }))
        .filter((group) => group.keyed.length > 0),
    [filed, visible],
  );
  const rows: VirtualRow[] = [];
  for (const group of groups) {
    const open = searching || !!openFolders[group.family];
    rows.push({
      key: `folder-${group.family}`,
      render: () => (
        <FolderHeader
          family={group.family}
          label={group.label}
          color={group.color}
          count={group.keyed.length}
          open={open}
          onToggle={onToggleFolder}
        />
      ),
    });
    if (open)
      for (const { item, key } of group.keyed)
        rows.push({ key: `${group.family}-${key}`, render: () => renderRow(item.doc) });
  }
  return <VirtualRows rows={rows} scrollRef={scrollRef} label="Document folders" />;
}

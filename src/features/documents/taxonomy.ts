// Look-ups over the document taxonomy. Every function is total: whatever the
// backend sends, an unknown key still yields a usable label and a family.
import { asRecord } from '../../lib/records';
import {
  DOCUMENT_FAMILIES,
  DOCUMENT_TYPE_ALIASES,
  LEGACY_DOCUMENT_TYPES,
  type DocumentFamilyKey,
} from './taxonomyData';

export {
  DOCUMENT_FAMILIES,
  DOCUMENT_TYPE_ALIASES,
  LEGACY_DOCUMENT_TYPES,
  type DocumentFamily,
  type DocumentFamilyKey,
  type LegacyDocumentType,
} from './taxonomyData';

const FALLBACK_FAMILY: DocumentFamilyKey = 'FAM-MISC';

/** The family keys in the order every list shows them. */
export const DOCUMENT_FAMILY_KEYS = Object.keys(DOCUMENT_FAMILIES) as readonly DocumentFamilyKey[];

// Maps and sets rather than object look-ups, so keys such as "constructor"
// or "__proto__" never reach the prototype.
const familyKeys = new Set<string>(DOCUMENT_FAMILY_KEYS);
const canonicalLabels = new Map<string, string>();
const typeFamilies = new Map<string, DocumentFamilyKey>();
for (const family of DOCUMENT_FAMILY_KEYS) {
  for (const [type, label] of Object.entries(DOCUMENT_FAMILIES[family].types)) {
    canonicalLabels.set(type, label);
    typeFamilies.set(type, family);
  }
}
const legacyTypes = new Map(Object.entries(LEGACY_DOCUMENT_TYPES));
const aliases = new Map(Object.entries(DOCUMENT_TYPE_ALIASES));

/** Canonical type key to the family it belongs to. */
export const TYPE_FAMILY_INDEX: ReadonlyMap<string, DocumentFamilyKey> = typeFamilies;

/** Every canonical type key, in family order: the keys a user may pick. */
export const ALL_TYPE_KEYS: readonly string[] = [...typeFamilies.keys()];

// Group names of an older grouping that the second classifier may still send.
const OLD_GROUP_FAMILIES = new Map<string, DocumentFamilyKey>([
  ['incident & safety', 'FAM-SAFETY'],
  ['correspondence', 'FAM-CORRESPONDENCE'],
  ['contracts & insurance', 'FAM-CONTRACT'],
  ['financial & coverage', 'FAM-COVERAGE'],
  ['other', 'FAM-MISC'],
]);

const UPPER_CASE_WORDS = new Map(
  ['Bop', 'Ebt', 'Ime', 'Msj', 'Nyscef', 'Osha'].map((word) => [word, word.toUpperCase()]),
);

const NOT_MEANINGFUL = new Set(['unknown', 'unclassified', 'junk']);

const LEX_OBJECT_FIELDS = ['lex', 'lex_taxonomy', 'lex_classification', 'oz_lex'] as const;
const LEX_TYPE_FIELDS = [
  'lex_subtype',
  'lex_document_type',
  'lex_doc_type',
  'lex_type',
  'lex_tag',
  'lex_classification',
] as const;
const LEX_OBJECT_TYPE_FIELDS = [
  'subtype',
  'document_type',
  'doc_type',
  'type',
  'tag',
  'classification',
] as const;
const LEX_FAMILY_FIELDS = ['lex_frontend_family', 'frontend_family', 'lex_family'] as const;
const LEX_OBJECT_FAMILY_FIELDS = ['frontend_family', 'family'] as const;

const MAIN_TYPE_FIELDS = ['confirmed_document_type', 'document_type', 'ai_doc_class'] as const;

type Fields = Readonly<Record<string, unknown>>;

/**
 * The comparable form of a type key, or null for a value that is no text.
 * The empty string means "no type" to every caller.
 */
export function normalizeDocType(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  let text = value.trim();
  if (!text) return null;
  const colon = text.lastIndexOf(':');
  if (colon >= 0) text = text.slice(colon + 1).trim();
  const key = text
    .replace(/[\s-]+/g, '_')
    .replace(/[^A-Za-z0-9_]/g, '')
    .toLowerCase();
  // Underscores alone name nothing; left in, they would be labelled as blanks.
  return /[a-z0-9]/.test(key) ? key : '';
}

/** A readable label for a key no table knows. */
export function humanizeType(value: unknown): string {
  const key = normalizeDocType(value);
  if (!key || key === 'unknown') return 'unknown';
  const words = key.replace(/^lex_/, '');
  if (!/[a-z0-9]/.test(words)) return 'unknown';
  return words.replace(/_/g, ' ').replace(/\S+/g, (word) => {
    const capitalised = word.charAt(0).toUpperCase() + word.slice(1);
    return UPPER_CASE_WORDS.get(capitalised) ?? capitalised;
  });
}

export function typeLabel(value: unknown): string {
  const key = normalizeDocType(value);
  if (key) {
    const canonical = canonicalLabels.get(key);
    if (canonical !== undefined) return canonical;
    const legacy = legacyTypes.get(key);
    if (legacy) return legacy.label;
    const target = aliases.get(key);
    if (target !== undefined) return typeLabel(target);
  }
  return humanizeType(value);
}

export function familyOfType(value: unknown): DocumentFamilyKey {
  const key = normalizeDocType(value);
  if (!key) return FALLBACK_FAMILY;
  const target = aliases.get(key);
  return (
    typeFamilies.get(key) ??
    legacyTypes.get(key)?.family ??
    (target !== undefined ? typeFamilies.get(target) : undefined) ??
    FALLBACK_FAMILY
  );
}

function isFamilyKey(value: unknown): value is DocumentFamilyKey {
  return typeof value === 'string' && familyKeys.has(value);
}

/** The family's label; any other text is shown as it is. */
export function familyLabel(value: unknown): string {
  if (isFamilyKey(value)) return DOCUMENT_FAMILIES[value].label;
  return typeof value === 'string' ? value : '';
}

export function familyColor(value: unknown): string {
  return DOCUMENT_FAMILIES[isFamilyKey(value) ? value : FALLBACK_FAMILY].color;
}

/** A family named by its key (exactly as written) or by its label (any case). */
export function familyFromLabel(value: unknown): DocumentFamilyKey | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!text) return null;
  if (isFamilyKey(text)) return text;
  const lower = text.toLowerCase();
  const oldGroup = OLD_GROUP_FAMILIES.get(lower);
  if (oldGroup) return oldGroup;
  return DOCUMENT_FAMILY_KEYS.find((key) => DOCUMENT_FAMILIES[key].label.toLowerCase() === lower) ?? null;
}

/** The second classifier's own record on a document, when it sent one. */
export function lexClassification(doc: unknown): Fields | null {
  const fields = asRecord(doc);
  if (!fields) return null;
  const first = LEX_OBJECT_FIELDS.map((name) => fields[name]).find(Boolean);
  return asRecord(first);
}

export function lexType(doc: unknown): string | null {
  const fields = asRecord(doc);
  if (!fields) return null;
  const lex = lexClassification(fields);
  const candidates = [
    ...LEX_TYPE_FIELDS.map((name) => fields[name]),
    ...LEX_OBJECT_TYPE_FIELDS.map((name) => lex?.[name]),
  ];
  for (const candidate of candidates) {
    const key = normalizeDocType(candidate);
    if (key) return key;
  }
  return null;
}

export function lexLabel(doc: unknown): string | null {
  const type = lexType(doc);
  return type ? typeLabel(type) : null;
}

export function lexFamily(doc: unknown): DocumentFamilyKey | null {
  const fields = asRecord(doc);
  if (!fields) return null;
  const lex = lexClassification(fields);
  const candidates = [
    ...LEX_FAMILY_FIELDS.map((name) => fields[name]),
    ...LEX_OBJECT_FAMILY_FIELDS.map((name) => lex?.[name]),
  ];
  for (const candidate of candidates) {
    const family = familyFromLabel(candidate);
    if (family) return family;
  }
  // Only a canonical key carries a family the second classifier can vouch for.
  const type = lexType(fields);
  return (type ? typeFamilies.get(type) : undefined) ?? null;
}

/** The second classifier named a type that no family covers: worth a review. */
export function lexUnmapped(doc: unknown): boolean {
  return lexType(doc) !== null && lexFamily(doc) === null;
}

export function isMeaningfulType(value: unknown): boolean {
  const key = normalizeDocType(value);
  return !!key && !NOT_MEANINGFUL.has(key);
}

/** The folder a document is filed under in the folders view. */
export function docFamily(doc: unknown): DocumentFamilyKey {
  const fields = asRecord(doc);
  const type = fields ? MAIN_TYPE_FIELDS.map((name) => fields[name]).find(Boolean) : undefined;
  if (isMeaningfulType(type)) return familyOfType(type);
  // Left unclassified or junk by the main classifier: the second one may know better.
  return lexFamily(doc) ?? FALLBACK_FAMILY;
}

/** The other canonical types of the value's family, by label, for a correction. */
export function typeAlternatives(value: unknown): string[] {
  const own = normalizeDocType(value);
  return Object.keys(DOCUMENT_FAMILIES[familyOfType(value)].types)
    .filter((key) => key !== own)
    .map((key) => ({ key, label: typeLabel(key) }))
    .sort((a, b) => a.label.localeCompare(b.label))
    .map(({ key }) => key);
}

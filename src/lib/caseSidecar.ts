// The modes of the case page's sidecar, as the address names them: the panels of the case page
// open the sidecar in one of them.
export const SIDECAR_MODES = Object.freeze({
  ASK: 'ask',
  INTELLIGENCE: 'intel',
  PREVIEW: 'preview',
  CORRESPONDENCE: 'corr',
} as const);

export type SidecarMode = (typeof SIDECAR_MODES)[keyof typeof SIDECAR_MODES];

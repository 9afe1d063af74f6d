import { TERMINAL_RUN_STATUSES, formatBytes, formatFileSize, humanizeError, parseFolderRef } from './model';

const S = {
  claude: 'The AI extraction service rejected this request. Try again, or re-upload the source file.',
  timeout: 'The request timed out before the service responded. Try again in a moment.',
  intelligence: 'Intelligence processing failed for this document. Try again, or re-upload the source file.',
  text: 'Text could not be extracted from this document. Re-upload a clearer copy of the source file.',
  conflict: 'This item changed since the page loaded. Refresh and try again.',
  permission: 'You do not have permission to perform this action.',
  notFound: 'This item could no longer be found — it may have already been processed.',
  internal: 'The server encountered an internal error. Try again in a moment.',
  gateway: 'The server is temporarily unreachable. Try again in a moment.',
  unavailable: 'The service is temporarily unavailable. Try again shortly.',
  gatewayTimeout: 'The request timed out waiting for the server. Try again in a moment.',
  network: 'Could not reach the server. Check your connection and try again.',
  generic: 'The action could not be completed. See technical details below.',
};

describe('humanizeError', () => {
  it.each([
    // each pattern on its own
    ['Extraction failed: claude_api_error (overloaded)', S.claude],
    ['upstream Timeout after 30s', S.timeout],
    ['the call timed out', S.timeout],
    ['httpx.ReadError', S.timeout],
    ['ConnectionError: refused', S.timeout],
    ['stage intelligence_failed', S.intelligence],
    ['OCR produced nothing', S.text],
    ['failed at text_extraction stage', S.text],
    ['no text layer', S.text],
    ['notext', S.text],
    ['Review error: 409', S.conflict],
    ['Edit conflict', S.conflict],
    ['Retry error: 401', S.permission],
    ['Dismiss error: 403', S.permission],
    ['Forbidden', S.permission],
    ['missing permission', S.permission],
    ['Trace error: 404', S.notFound],
    ['Document not found', S.notFound],
    ['Retry error: 500', S.internal],
    ['Internal Server Error', S.internal],
    ['Upload error: 502', S.gateway],
    ['Bad Gateway', S.gateway],
    ['Status error: 503', S.unavailable],
    ['Service Unavailable', S.unavailable],
    ['Upload error: 504', S.gatewayTimeout],
    ['Network error — the connection dropped during upload.', S.network],
    ['Failed to fetch', S.network],
    ['TypeError: Failed to fetch', S.network],
    ['Load failed', S.network],
  ])('%j → %j', (raw, summary) => {
    expect(humanizeError(raw)).toEqual({ summary, detail: raw });
  });

  it.each([
    // the earlier pattern wins when two match
    ['gateway timeout 503', S.timeout],
    ['claude_api_error: 500', S.claude],
    ['ocr step got 404', S.text],
    ['409 forbidden', S.conflict],
    ['403 not found', S.permission],
    ['404 internal server error', S.notFound],
    ['500 bad gateway', S.internal],
    ['502 service unavailable', S.gateway],
    ['503 then 504', S.unavailable],
    ['504 network', S.gatewayTimeout],
  ])('order: %j → %j', (raw, summary) => {
    expect(humanizeError(raw).summary).toBe(summary);
  });

  it.each([
    // word boundaries keep near misses out
    ['no_text_recoverable: scan is blank', 'no_text_recoverable: scan is blank'],
    ['Ticket 4041 closed', 'Ticket 4041 closed'],
    ['networking is fine', 'networking is fine'],
    ['Reload failedness', 'Reload failedness'],
  ])('near miss %j is shown as it is', (raw, summary) => {
    expect(humanizeError(raw)).toEqual({ summary, detail: null });
  });

  it.each([
    ['a'.repeat(140), 'a'.repeat(140), null],
    ['a'.repeat(141), S.generic, 'a'.repeat(141)],
    ['Bad payload {"field": "case_id"} given', S.generic, 'Bad payload {"field": "case_id"} given'],
    ['ValueError("bad")', S.generic, 'ValueError("bad")'],
    ["got ('x', 1)", S.generic, "got ('x', 1)"],
    ['  Case is locked  ', 'Case is locked', null],
  ])('plainness of %j', (raw, summary, detail) => {
    expect(humanizeError(raw)).toEqual({ summary, detail });
  });

  it.each([[''], ['   \n '], [null], [undefined]])('empty %j', (raw) => {
    expect(humanizeError(raw)).toEqual({ summary: 'Something went wrong. Please try again.', detail: null });
  });

  it('accepts an error object and reads its message', () => {
    expect(humanizeError(new TypeError('Failed to fetch')).summary).toBe(S.network);
  });
});

describe('formatFileSize', () => {
  it.each<[unknown, string]>([
    [0, '1 KB'],
    [100, '1 KB'],
    [2048, '2 KB'],
    [1536 * 1024 - 1, '1.5 MB'],
    [1048576, '1.0 MB'],
    [1024 ** 3 * 2.25, '2.3 GB'],
    [undefined, '—'],
    [null, '—'],
    [Number.NaN, '—'],
    ['2048', '—'],
  ])('%j gives %j', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});

describe('formatBytes', () => {
  it.each<[unknown, string]>([
    [0, '0 B'],
    [-5, '0 B'],
    [undefined, '0 B'],
    [Number.NaN, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [10240, '10 KB'],
    [1048576, '1.0 MB'],
    [5 * 1024 ** 3, '5.0 GB'],
    [2048 * 1024 ** 4, '2048 TB'],
  ])('%j gives %j', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe('parseFolderRef', () => {
  it.each<[unknown, string]>([
    ['https://drive.google.com/drive/folders/1AbC_d-9?usp=sharing', '1AbC_d-9'],
    ['https://drive.google.com/open?id=XyZ_42-q&authuser=0', 'XyZ_42-q'],
    ['https://drive.google.com/open?usp=x&id=Q9', 'Q9'],
    ['  1AbCdEf  ', '1AbCdEf'],
    ['   ', ''],
    [undefined, ''],
    ['a folder name', 'a folder name'],
  ])('%j gives %j', (input, id) => {
    expect(parseFolderRef(input)).toBe(id);
  });
});

describe('TERMINAL_RUN_STATUSES', () => {
  it('holds both spellings of cancelled, and neither a running status nor a start answer', () => {
    expect(
      ['CANCELED', 'CANCELLED', 'TIMED_OUT', 'CONTINUED_AS_NEW'].every((s) => TERMINAL_RUN_STATUSES.has(s)),
    ).toBe(true);
    expect(
      ['RUNNING', 'started', 'already_running', 'completed'].some((s) => TERMINAL_RUN_STATUSES.has(s)),
    ).toBe(false);
  });
});

// The words request bodies are described in. Every write route states its body with them; Fastify
// validates the body against that JSON schema before the handler runs, and the handler's
// `request.body` has the type the schema describes, so no handler reads a field nothing checked.
import type { FastifySchemaValidationError, FastifyServerOptions, FastifyTypeProvider } from 'fastify';

declare const VALUE: unique symbol;

/** A JSON schema of the values of type T (T is known to the compiler only). */
export type Schema<T> = { readonly [key: string]: unknown } & { readonly [VALUE]?: T };
export type Static<S> = S extends Schema<infer T> ? T : never;

/** Fastify's type provider for these schemas: a route's `request.body` gets its schema's type. */
export interface SchemaTypes extends FastifyTypeProvider {
  validator: this['schema'] extends Schema<infer T> ? T : unknown;
  serializer: unknown;
}

interface Refusal {
  /** The whole detail of a refusal of this value, in place of the one made from the rule it broke. */
  refusal?: string;
}

const refused = (schema: Record<string, unknown>, { refusal }: Refusal) =>
  refusal === undefined ? schema : { ...schema, refusal };

const bounds = (min: string, max: string, o: { min?: number; max?: number }) => ({
  ...(o.min === undefined ? {} : { [min]: o.min }),
  ...(o.max === undefined ? {} : { [max]: o.max }),
});

/** Text; `visible` refuses text of blanks and invisible characters only, as if it were empty. */
export const text = (
  o: Refusal & { min?: number; max?: number; visible?: boolean; pattern?: RegExp } = {},
): Schema<string> =>
  refused(
    {
      type: 'string',
      ...bounds('minLength', 'maxLength', o),
      ...(o.visible ? { visibleText: true } : {}),
      ...(o.pattern ? { pattern: o.pattern.source } : {}),
    },
    o,
  );

export const integer = (o: Refusal & { min?: number; max?: number } = {}): Schema<number> =>
  refused({ type: 'integer', ...bounds('minimum', 'maximum', o) }, o);

export const number = (o: Refusal & { min?: number; max?: number } = {}): Schema<number> =>
  refused({ type: 'number', ...bounds('minimum', 'maximum', o) }, o);

export const boolean = (o: Refusal = {}): Schema<boolean> => refused({ type: 'boolean' }, o);

export const nullValue = (o: Refusal = {}): Schema<null> => refused({ type: 'null' }, o);

export const oneOf = <const V extends readonly (string | number)[]>(values: V, o: Refusal = {}) =>
  refused({ enum: [...values] }, o) as Schema<V[number]>;

/** The same value, or null. */
export function nullable<T>(schema: Schema<T>): Schema<T | null> {
  const { type, enum: values } = schema;
  return {
    ...schema,
    ...(type === undefined ? {} : { type: [...[type].flat(), 'null'] }),
    ...(Array.isArray(values) ? { enum: [...values, null] } : {}),
  };
}

export const list = <T>(item: Schema<T>, o: Refusal & { min?: number; max?: number } = {}): Schema<T[]> =>
  refused({ type: 'array', items: item, ...bounds('minItems', 'maxItems', o) }, o);

type Fields = Record<string, Schema<unknown>>;
type Flat<T> = { [K in keyof T]: T[K] };
type ObjectOf<R extends Fields, O extends Fields> = Flat<
  { [K in keyof R]: Static<R[K]> } & { [K in keyof O]?: Static<O[K]> }
>;

/**
 * An object with the `required` fields and the `optional` ones. Other fields are let through
 * unread, as the service lets them, unless the object is `closed`; `fields` bounds how many of
 * its fields it holds.
 */
export const object = <R extends Fields, O extends Fields = Record<never, never>>(
  required: R,
  optional?: O,
  o: Refusal & { closed?: boolean; fields?: { min?: number; max?: number } } = {},
) =>
  refused(
    {
      type: 'object',
      properties: { ...required, ...optional },
      required: Object.keys(required),
      ...(o.closed ? { additionalProperties: false } : {}),
      ...bounds('minProperties', 'maxProperties', o.fields ?? {}),
    },
    o,
  ) as Schema<ObjectOf<R, O>>;

/** Any JSON object, for a body whose handler walks it whole. */
export const anyObject = (o: Refusal = {}): Schema<Record<string, unknown>> => refused({ type: 'object' }, o);

/** The body of a request that takes none: nothing, null, or an object of which nothing is read. */
export const NO_BODY: Schema<unknown> = { noBody: true };

// Blanks, control and format characters (zero-width spaces and joiners among them), the other
// characters that render as nothing, and the blank braille pattern.
const VISIBLE = /[^\p{White_Space}\p{Cc}\p{Cf}\p{Default_Ignorable_Code_Point}\u2800]/u;

/** Whether the text holds a character that shows. */
export const hasVisibleText = (value: string) => VISIBLE.test(value);

const isNoBody = (data: unknown) =>
  data === null || data === undefined || (typeof data === 'object' && !Array.isArray(data));

type ValidatorPlugin = Extract<
  NonNullable<NonNullable<FastifyServerOptions['ajv']>['plugins']>[number],
  (...args: never[]) => unknown
>;

const keywords: ValidatorPlugin = (ajv) =>
  ajv
    .addKeyword({ keyword: 'refusal', schemaType: 'string' })
    .addKeyword({
      keyword: 'visibleText',
      type: 'string',
      schemaType: 'boolean',
      errors: false,
      validate: (wanted: boolean, data: string) => !wanted || hasVisibleText(data),
    })
    .addKeyword({
      keyword: 'noBody',
      schemaType: 'boolean',
      errors: false,
      validate: (wanted: boolean, data: unknown) => !wanted || isNoBody(data),
    });

/** The validator's settings: values are taken as sent (never coerced, completed or trimmed). */
export const VALIDATOR = {
  customOptions: {
    coerceTypes: false,
    removeAdditional: false,
    useDefaults: false,
    allowUnionTypes: true,
    // Refusals read the rule's own schema, for its `refusal` and its fields.
    verbose: true,
  },
  plugins: [keywords],
};

type RuleError = FastifySchemaValidationError & { parentSchema?: Record<string, unknown> };

const TYPE_WORDS: Record<string, string> = {
  string: 'text',
  integer: 'a whole number',
  number: 'a number',
  boolean: 'true or false',
  object: 'an object',
  array: 'a list',
  null: 'null',
};

/** A JSON pointer as a reader writes the field: `manifest/3/name` as `manifest[3].name`. */
function fieldOf(pointer: string): string {
  return pointer
    .split('/')
    .slice(1)
    .map((step) => step.replace(/~1/g, '/').replace(/~0/g, '~'))
    .reduce((path, step) => (/^\d+$/.test(step) ? `${path}[${step}]` : path ? `${path}.${step}` : step), '');
}

const valueWords = (values: unknown[]) => values.map((v) => (v === null ? 'null' : String(v))).join(', ');

/** What the rule a value broke asks of it, as the end of a sentence about the value. */
function ruleWords(error: RuleError): string {
  const { params } = error;
  switch (error.keyword) {
    case 'type':
      return `must be ${[params.type]
        .flat()
        .map((t) => TYPE_WORDS[String(t)] ?? String(t))
        .join(' or ')}`;
    case 'enum':
      return `must be one of ${valueWords(params.allowedValues as unknown[])}`;
    case 'visibleText':
      return 'must not be blank';
    case 'minLength':
      return params.limit === 1 ? 'must not be empty' : `must be at least ${params.limit} characters`;
    case 'maxLength':
      return `must be at most ${params.limit} characters`;
    case 'minimum':
      return `must be at least ${params.limit}`;
    case 'maximum':
      return `must be at most ${params.limit}`;
    case 'minItems':
      return `must hold at least ${params.limit} ${params.limit === 1 ? 'item' : 'items'}`;
    case 'maxItems':
      return `must hold at most ${params.limit} items`;
    default:
      return error.message ?? 'is not valid';
  }
}

/** The detail of a refusal of a body (or a form) that broke a rule of its schema. */
export function schemaRefusal(errors: readonly RuleError[], part: 'body' | 'form' = 'body'): string {
  const error = errors[0];
  if (!error) return `The ${part} is not valid`;
  const schema = error.parentSchema ?? {};
  if (typeof schema.refusal === 'string') return schema.refusal;
  const field = fieldOf(error.instancePath);
  const inside = field ? `${field}.` : '';
  switch (error.keyword) {
    case 'noBody':
      return 'The body of this request, if any, must be a JSON object';
    case 'required':
      return `${inside}${String(error.params.missingProperty)} is required`;
    case 'additionalProperties': {
      const fields = Object.keys((schema.properties as object | undefined) ?? {});
      return `${inside}${String(error.params.additionalProperty)} is not taken here; the fields are ${fields.join(', ')}`;
    }
    case 'type':
      if (!field && error.params.type === 'object') return `The ${part} must be a JSON object`;
  }
  return `${field || `The ${part}`} ${ruleWords(error)}`;
}

// The build points at the local backend's usual address and its identity-provider tenant, so
// the tests use the same ports by default. To run beside another copy, build with
// VITE_API_BASE=http://127.0.0.1:<port> and VITE_AUTH0_DOMAIN=http://127.0.0.1:<idp port>, and
// set E2E_BACKEND_PORT, E2E_IDP_PORT and E2E_CLIENT_PORT to match.
const port = (value: string | undefined, fallback: number) => Number(value) || fallback;

export const BACKEND_PORT = port(process.env.E2E_BACKEND_PORT, 8787);
export const CLIENT_PORT = port(process.env.E2E_CLIENT_PORT, 4173);
export const IDP_PORT = port(process.env.E2E_IDP_PORT, 8788);
export const BACKEND = `http://127.0.0.1:${BACKEND_PORT}`;
export const CLIENT = `http://127.0.0.1:${CLIENT_PORT}`;
export const IDP = `http://127.0.0.1:${IDP_PORT}`;

/** The built client the tests serve: a lane of scripts/e2e.sh serves a copy of its own. */
export const DIST = process.env.E2E_DIST_DIR || 'dist';

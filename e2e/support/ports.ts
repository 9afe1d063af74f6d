// The build points at the local backend's usual address, so the tests use the same ports by
// default. To run beside another copy, build with VITE_API_BASE=http://127.0.0.1:<port> and set
// E2E_BACKEND_PORT=<port> and E2E_CLIENT_PORT.
const port = (value: string | undefined, fallback: number) => Number(value) || fallback;

export const BACKEND_PORT = port(process.env.E2E_BACKEND_PORT, 8787);
export const CLIENT_PORT = port(process.env.E2E_CLIENT_PORT, 4173);
export const BACKEND = `http://127.0.0.1:${BACKEND_PORT}`;
export const CLIENT = `http://127.0.0.1:${CLIENT_PORT}`;

// The build points at the local backend's usual address, so the tests use the same ports.
export const BACKEND_PORT = 8787;
export const CLIENT_PORT = 4173;
export const BACKEND = `http://127.0.0.1:${BACKEND_PORT}`;
export const CLIENT = `http://127.0.0.1:${CLIENT_PORT}`;

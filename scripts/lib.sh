# Shared by the run scripts: start the local backend and stop it on exit.
BACKEND_PORT=${PORT:-8787}
BACKEND_URL="http://127.0.0.1:${BACKEND_PORT}"

start_backend() {
  if curl -fsS "$BACKEND_URL/api/health" >/dev/null 2>&1; then
    echo "a local backend already answers on $BACKEND_URL; using it"
    return
  fi
  # One process, no wrapper in between, so stopping it stops the server.
  PORT=$BACKEND_PORT node --import tsx devbackend/src/main.ts &
  BACKEND_PID=$!
  trap stop_backend EXIT INT TERM
  for _ in $(seq 1 100); do
    curl -fsS "$BACKEND_URL/api/health" >/dev/null 2>&1 && return
    kill -0 "$BACKEND_PID" 2>/dev/null || { echo "the local backend did not start" >&2; exit 1; }
    sleep 0.1
  done
  echo "the local backend did not answer on $BACKEND_URL" >&2
  exit 1
}

stop_backend() {
  if [[ -n ${BACKEND_PID:-} ]] && kill -0 "$BACKEND_PID" 2>/dev/null; then
    kill "$BACKEND_PID" 2>/dev/null || true
    wait "$BACKEND_PID" 2>/dev/null || true
  fi
}

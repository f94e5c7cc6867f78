#!/bin/sh
# WebKitWebDriver starts this in place of the binary: it runs $LORVAN_E2E_BINARY and records
# its pid, standard error and exit status in $LORVAN_E2E_STATUS_DIR for the harness.
"$LORVAN_E2E_BINARY" "$@" 2> "$LORVAN_E2E_STATUS_DIR/stderr" &
pid=$!
echo "$pid" > "$LORVAN_E2E_STATUS_DIR/pid.tmp" && mv "$LORVAN_E2E_STATUS_DIR/pid.tmp" "$LORVAN_E2E_STATUS_DIR/pid"
trap 'kill -TERM "$pid" 2>/dev/null' TERM INT HUP
while :; do
  wait "$pid"
  code=$?
  kill -0 "$pid" 2>/dev/null || break
done
echo "$code" > "$LORVAN_E2E_STATUS_DIR/exit.tmp" && mv "$LORVAN_E2E_STATUS_DIR/exit.tmp" "$LORVAN_E2E_STATUS_DIR/exit"
exit "$code"

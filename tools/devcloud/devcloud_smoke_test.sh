#!/usr/bin/env bash
# Starts devcloud on a free port, then asks it with curl: the health endpoint and the analytics
# collector and the tester's order actions answer, and a request it does not know is refused with 404.
set -euo pipefail
devcloud=$1

coproc DEVCLOUD { exec "$devcloud" --port 0; }
server_pid=$DEVCLOUD_PID
trap 'kill "$server_pid" 2>/dev/null || true' EXIT

# The first line names the origin (a bounded wait for the server's own output, not a sleep).
read -r -t 20 line <&"${DEVCLOUD[0]}"
origin=${line##* }
case "$origin" in
  http://127.0.0.1:*) ;;
  *) echo "unexpected first line: $line" >&2; exit 1 ;;
esac

health=$(curl -sS --fail --max-time 10 -H 'Accept:' "$origin/devcloud/health")
echo "health: $health"
[[ $health == *'"code":0'* && $health == *'"status":"ok"'* ]]

event='{"type":"event","payload":{"website":"3f0b6c52-7d1e-4f7a-9a51-2c8e9d4b6a10","hostname":"127.0.0.1","url":"/app/home","name":"screen_viewed","id":"anon_x","data":{"screen":"home"}}}'
curl -sS --fail --max-time 10 -H 'Accept:' -H 'Content-Type: application/json' --data "$event" "$origin/api/share" >/dev/null

# The tester's order actions answer (an unknown order is refused by its business code).
order=$(curl -sS --fail --max-time 10 -X POST -H 'Accept:' "$origin/devcloud/orders/no-such-order/pay")
[[ $order == *'"code":404001'* ]]

status=$(curl -sS --max-time 10 -o /dev/null -w '%{http_code}' -H 'Accept:' "$origin/api/unknown")
[[ $status == 404 ]]
echo "devcloud answered on $origin"

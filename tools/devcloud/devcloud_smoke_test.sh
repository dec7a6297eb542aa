#!/usr/bin/env bash
# Starts devcloud on a free port, then asks it with curl, as the app of the same build would: the
# health endpoint, the analytics collector and the tester's order actions answer, the demo account
# signs in by password with the build's version headers and reads its profile until its login is
# expired by hand, and a request it does not know is refused with 404.
# Arguments: devcloud, the app version and the build number that the build compiles into the app.
set -euo pipefail
devcloud=$1
app_version=$2
build_number=$3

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

# The demo account, with exactly the common headers of the app of this build.
app_call() {
  curl -sS --max-time 10 -H 'Accept:' -H 'User-Agent:' \
    -H 'X-App-Biz: interview' -H 'X-App-Bundle-Id: com.tesvard.vasterquill' -H 'X-JD-Report-Schema: 2' \
    -H "X-App-Version: $app_version" -H "X-App-Build-Number: $build_number" -H 'X-App-Platform: windows' -H 'X-App-OS-Name: windows' \
    -H 'X-Analytics-Anonymous-Id: anon_1b4e28ba-2fa1-41d2-883f-0016d3cca427' -H 'X-Analytics-Trigger-Source: app' \
    "$@"
}
answer=$(app_call -H 'Content-Type: application/json; charset=utf-8' \
  --data '{"phone":"+8613800138000","password":"demo-password"}' "$origin/api/user/login_password")
echo "login: ${answer:0:40}…"
[[ $answer == *'"code":0'* && $answer == *'"token":"'* ]]
token=$(sed 's/.*"token":"\([^"]*\)".*/\1/' <<<"$answer")
profile_status() { app_call -o /dev/null -w '%{http_code}' -H "Authorization: Bearer $token" "$origin/api/user/profile"; }
[[ $(profile_status) == 200 ]]

# A person expires every login by hand; the login in use is then refused with 401.
expired=$(curl -sS --fail --max-time 10 -X POST -H 'Accept:' "$origin/devcloud/logins/expire")
echo "expire: $expired"
[[ $expired == *'"code":0'* ]]
[[ $(profile_status) == 401 ]]

status=$(curl -sS --max-time 10 -o /dev/null -w '%{http_code}' -H 'Accept:' "$origin/api/unknown")
[[ $status == 404 ]]
echo "devcloud answered on $origin"

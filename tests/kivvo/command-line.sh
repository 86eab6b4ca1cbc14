#!/bin/sh
# command-line.sh CASE KIVVO STANDIN: runs the real kivvo from a shell, with a temporary HOME,
# against no app or against the stand-in app, and checks what a user or a script sees.
set -eu

case_name=$1
kivvo=$2
standin=$3

work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
unset KIVVO_SOCKET VORN_SOCKET KIVVO_NO_LAUNCH VORN_NO_LAUNCH KIVVO_OFFLINE VORNHOLD_OFFLINE \
    XDG_DATA_HOME || true
socket="$work/agent.sock"
log="$work/standin.log"
touch "$log"
pids=""

cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    if [ -f "$work/app.pid" ]; then kill "$(cat "$work/app.pid")" 2>/dev/null || true; fi
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for file in "$work"/out "$work"/err "$log"; do
        [ -f "$file" ] && { echo "--- $file" >&2; cat "$file" >&2; }
    done
    exit 1
}

expect_status() { # expected actual
    [ "$1" = "$2" ] || fail "exit status $2, expected $1"
}

expect_in() { # file text
    grep -qF -- "$2" "$1" || fail "$1 lacks: $2"
}

# Starts the stand-in on $socket with the given options and waits until it listens (unless it
# is told to start late).
start_standin() {
    "$standin" "$socket" --log "$log" "$@" &
    pids="$pids $!"
}

wait_listening() {
    tries=0
    until grep -q listening "$log"; do
        tries=$((tries + 1))
        [ $tries -lt 200 ] || fail "the stand-in never listened"
        sleep 0.05
    done
}

wait_for_line() { # text
    tries=0
    until grep -qF -- "$1" "$log"; do
        tries=$((tries + 1))
        [ $tries -lt 200 ] || fail "the stand-in never logged: $1"
        sleep 0.05
    done
}

# A copy of kivvo in an install prefix of its own, with the given script as the app beside it.
install_with_app() { # app script body
    mkdir -p "$work/prefix/bin"
    cp "$kivvo" "$work/prefix/bin/kivvo"
    {
        echo '#!/bin/sh'
        echo "echo \$\$ > '$work/app.pid'"
        echo "$1"
    } >"$work/prefix/bin/kivvo-studio"
    chmod +x "$work/prefix/bin/kivvo-studio"
    kivvo="$work/prefix/bin/kivvo"
}

run() { # args…: runs kivvo with stdout to a pipe (a file), sets $status
    set +e
    "$kivvo" "$@" >"$work/out" 2>"$work/err"
    status=$?
    set -e
}

case $case_name in
not-running)
    run status
    expect_status 69 "$status"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "not one line"
    jq -e '.running == false and .cliProtocolVersion == 1 and .cliVersion == "1.1.1"' \
        "$work/out" >/dev/null || fail "wrong report"
    [ "$(jq -c 'keys_unsorted' "$work/out")" = \
        '["cliProtocolVersion","cliVersion","message","running","socket"]' ] ||
        fail "keys not sorted or not exactly these"
    expect_in "$work/out" "$HOME/.local/share/Kivvo Studio/agent.sock"
    expect_in "$work/out" "is not running (no listener at"
    ;;
socket-without-listener)
    # A socket file that nobody listens on counts as no app at all.
    python3 -c "import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])" \
        "$socket"
    KIVVO_SOCKET="$socket" KIVVO_NO_LAUNCH=1 run status --launch
    expect_status 69 "$status"
    expect_in "$work/out" "no listener at $socket). Open Kivvo Studio and retry."
    ;;
launch-without-app)
    install_with_app "exit 0"
    rm "$work/prefix/bin/kivvo-studio"
    KIVVO_SOCKET="$socket" run status --launch
    expect_status 69 "$status"
    expect_in "$work/out" "Could not launch Kivvo Studio ($work/prefix/bin/kivvo-studio:"
    expect_in "$work/out" "Is Kivvo Studio installed? Install kivvo-studio beside kivvo"
    ;;
no-launch)
    install_with_app "touch '$work/started'"
    KIVVO_SOCKET="$socket" KIVVO_NO_LAUNCH=yes run status --launch
    expect_status 69 "$status"
    sleep 0.3
    [ ! -e "$work/started" ] || fail "the app was started"
    ;;
launch-and-wait)
    install_with_app "exec '$standin' '$socket' --after-ms 1000 --log '$log'"
    KIVVO_SOCKET="$socket" run status --launch
    expect_status 0 "$status"
    jq -e '.running == true and .compatible == true and .app.appName == "Kivvo Studio"' \
        "$work/out" >/dev/null || fail "wrong report"
    ;;
launch-never-listens)
    install_with_app "exec sleep 30"
    KIVVO_SOCKET="$socket" run status --launch
    expect_status 69 "$status"
    expect_in "$work/out" "was launched but did not open its agent socket within 8 s ($socket)"
    ;;
errors-as-json)
    start_standin --hello silent
    wait_listening
    KIVVO_SOCKET="$socket" run status --timeout 1
    expect_status 1 "$status"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "not one line"
    [ "$(jq -c '.error | keys_unsorted' "$work/out")" = '["code","exitCode","hint","message"]' ] ||
        fail "error keys"
    jq -e '.error.code == "timeout" and .error.exitCode == 1' "$work/out" >/dev/null ||
        fail "not a timeout"
    expect_in "$work/err" "kivvo: error: "
    expect_in "$work/err" "[timeout]"
    expect_in "$work/err" "Retry with a longer timeout (--timeout)."
    wait_for_line "hello cancelled"
    ;;
usage-errors)
    for arguments in "status --bogus" "status --timeout 0" "status --timeout 86401" \
        "status --timeout=-1" "nonsense" ""; do
        # shellcheck disable=SC2086
        run $arguments --json
        expect_status 64 "$status"
        [ ! -s "$work/out" ] || fail "'$arguments' printed on standard output"
        [ -s "$work/err" ] || fail "'$arguments' printed nothing"
        if grep -q '^{' "$work/err"; then fail "'$arguments' printed JSON"; fi
    done
    run status --timeout 0
    expect_in "$work/err" "--timeout must be between 0 and 86400 seconds"
    run status --timeout 86400
    expect_status 69 "$status"
    ;;
help-and-version)
    run --version
    expect_status 0 "$status"
    [ "$(cat "$work/out")" = "1.1.1" ] || fail "version"
    run help status
    expect_status 0 "$status"
    expect_in "$work/out" "Show whether Kivvo Studio is running"
    run --help
    expect_status 0 "$status"
    expect_in "$work/out" "Exit codes: 0 ok, 1 other error, 64 usage"
    ;;
interrupt)
    start_standin --hello silent
    wait_listening
    KIVVO_SOCKET="$socket" "$kivvo" status >"$work/out" 2>"$work/err" &
    tool=$!
    wait_for_line "hello kivvo"
    kill -INT $tool
    set +e
    wait $tool
    status=$?
    set -e
    expect_status 130 "$status"
    expect_in "$work/out" '"code":"cancelled_by_user"'
    wait_for_line "hello cancelled"
    ;;
output-forms)
    run status
    expect_in "$work/out" '"running":false'
    run status --no-json
    expect_in "$work/out" "Kivvo Studio is not running."
    script -qec "'$kivvo' status" /dev/null >"$work/out" 2>&1 || true
    expect_in "$work/out" "Kivvo Studio is not running."
    if grep -q '"running"' "$work/out"; then fail "JSON on a terminal"; fi
    script -qec "'$kivvo' status --json" /dev/null >"$work/out" 2>&1 || true
    expect_in "$work/out" '"running":false'
    ;;
socket-variables)
    # An empty current name wins over the deprecated one: the default socket is used.
    KIVVO_SOCKET="" VORN_SOCKET="$socket" run status
    expect_in "$work/out" "$HOME/.local/share/Kivvo Studio/agent.sock"
    [ ! -s "$work/err" ] || fail "a note for a name in use"
    VORN_SOCKET="$socket" run status
    expect_in "$work/out" "\"socket\":\"$socket\""
    [ "$(cat "$work/err")" = \
        "kivvo: note: VORN_SOCKET is now KIVVO_SOCKET; the old name still works for now." ] ||
        fail "not one note"
    ;;
running)
    start_standin --scopes capture,ui_tree --client "Terminal,org.example.term"
    wait_listening
    KIVVO_SOCKET="$socket" run status --no-json
    expect_status 0 "$status"
    expect_in "$work/out" "Kivvo Studio 9.9.9 is running (protocol 1)."
    expect_in "$work/out" "Granted scopes: capture, ui_tree"
    expect_in "$work/out" "This client: Terminal (org.example.term)"
    expect_in "$log" "hello kivvo 1.1.1"
    ;;
consent-wait)
    start_standin --hello consent
    wait_listening
    KIVVO_SOCKET="$socket" run status --timeout 1
    expect_in "$work/err" "kivvo: Waiting for you to answer the Kivvo Studio permission prompt"
    ;;
refused)
    start_standin
    wait_listening
    chmod 755 "$work"
    set +e
    KIVVO_SOCKET="$socket" setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "$kivvo" status >"$work/out" 2>"$work/err"
    status=$?
    set -e
    expect_status 77 "$status"
    expect_in "$work/out" '"code":"permission_denied"'
    expect_in "$work/err" "Connecting to Kivvo Studio's local socket was refused"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok: $case_name"

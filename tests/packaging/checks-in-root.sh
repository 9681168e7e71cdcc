#!/usr/bin/env bash
# checks-in-root.sh FIRST.deb NEXT.deb: run as root inside the throwaway root that test-package.sh
# makes. Installs FIRST, checks what a firm gets, searches through the service run as its user and
# through the program run as a user, upgrades to NEXT keeping the data, removes, purges.
set -euo pipefail
FIRST=$1
NEXT=$2
PORT=8731
USER_NAME=impiegato
USER_HOME=/home/$USER_NAME
USER_DIR=$USER_HOME/.local/share/kivo
SERVICE_PID=

step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
expect_path() { for p in "$@"; do [ -e "$p" ] || [ -L "$p" ] || fail "missing after install: $p"; done; }
expect_no_path() { for p in "$@"; do [ ! -e "$p" ] && [ ! -L "$p" ] || fail "still there: $p"; done; }
stop_service() {
  if [ -n "$SERVICE_PID" ]; then kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true; fi
  SERVICE_PID=
}
trap stop_service EXIT

# The service as the unit starts it: its user, no new privileges, the unit's command line with the
# options of /etc/default/kivo-service.
start_service() {
  local exec_start options
  exec_start=$(sed -n 's/^ExecStart=//p' /lib/systemd/system/kivo-service.service)
  options=$(. /etc/default/kivo-service && echo "$KIVO_SERVICE_OPTIONS")
  exec_start=${exec_start//\$KIVO_SERVICE_OPTIONS/$options}
  : > /tmp/kivo-service.log
  chmod 666 /tmp/kivo-service.log
  # What the unit's RuntimeDirectory= gives the service: a folder of its own under /run.
  local runtime
  runtime=$(sed -n 's/^RuntimeDirectory=//p' /lib/systemd/system/kivo-service.service)
  if [ -n "$runtime" ]; then
    install -d -o kivo -g kivo "/run/$runtime"
  fi
  # shellcheck disable=SC2086
  setpriv --reuid=kivo --regid=kivo --init-groups --no-new-privs $exec_start >/tmp/kivo-service.log 2>&1 &
  SERVICE_PID=$!
  for _ in $(seq 1 100); do
    curl -sf "http://127.0.0.1:$PORT/" -o /dev/null && return 0
    kill -0 "$SERVICE_PID" 2>/dev/null || break
    sleep 0.2
  done
  cat /tmp/kivo-service.log >&2
  fail "kivo-service did not answer on port $PORT"
}

as_user() { runuser -u "$USER_NAME" -- env -i HOME="$USER_HOME" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

# The personalised batch, as a sibling program starts it for a user: no display, offscreen.
batch_search() {
  as_user QT_QPA_PLATFORM=offscreen kivo "$1" 2>/tmp/kivo-batch.err || {
    cat /tmp/kivo-batch.err >&2; fail "kivo batch '$1' ended with $?"; }
}
index_rows() { sqlite3 "$USER_DIR/DataBase/KIVO_97.mdb" "SELECT COUNT(*) FROM INDICE"; }

step "install $(basename "$FIRST")"
dpkg -i "$FIRST"
[ "$(dpkg-query -W -f='${Status}' kivo)" = "install ok installed" ] || fail "kivo is not installed"

step "files where a firm expects them"
expect_path /usr/bin/kivo /usr/bin/kivo-verifica /usr/bin/kivo-service \
  /usr/lib/kivo/kivo /usr/lib/kivo/kivo-verifica /usr/lib/kivo/kivo-service \
  /usr/lib/kivo/stampe/KIVO_INDICE.rep /usr/lib/kivo/stampe/SchedaSI.pdf /usr/lib/kivo/help/index.html \
  /usr/lib/kivo/predefiniti/schema.sql /usr/lib/kivo/predefiniti/configurazione.ini /etc/kivo/configurazione.ini \
  /etc/default/kivo-service /lib/systemd/system/kivo-service.service /usr/share/applications/kivo.desktop \
  /usr/share/icons/hicolor/scalable/apps/kivo.svg /usr/share/man/man1/kivo.1.gz /usr/share/man/man1/kivo-verifica.1.gz \
  /usr/share/man/man8/kivo-service.8.gz /usr/share/doc/kivo/copyright /usr/share/doc/kivo/changelog.Debian.gz
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/kivo.png
  expect_path "$icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size x $size PNG: $(file "$icon")"
done
[ "$(readlink -f /usr/bin/kivo)" = /usr/lib/kivo/kivo ] || fail "/usr/bin/kivo does not lead to /usr/lib/kivo/kivo"
dpkg-query -W -f='${Conffiles}\n' kivo | grep -q "/etc/kivo/configurazione.ini" || fail "configurazione.ini is not a conffile"
desktop-file-validate /usr/share/applications/kivo.desktop
grep -qx "Categories=Office;Finance;" /usr/share/applications/kivo.desktop || fail "desktop entry category"
for page in /usr/share/man/man1/kivo.1.gz /usr/share/man/man1/kivo-verifica.1.gz /usr/share/man/man1/kivo-liste.1.gz /usr/share/man/man8/kivo-service.8.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z -Tutf8 2>&1 || true)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
kivo-verifica --help | grep -q -- "--zarva" || fail "kivo-verifica --help from the PATH"
[ -L /etc/systemd/system/timers.target.wants/kivo-liste.timer ] || fail "the list fetch timer is not enabled"

step "the service's user and lists"
getent passwd kivo >/dev/null || fail "no user kivo"
[ "$(getent passwd kivo | cut -d: -f7)" = /usr/sbin/nologin ] || fail "the user kivo has a login shell"
[ "$(stat -c %U /var/lib/kivo/liste)" = kivo ] || fail "/var/lib/kivo/liste does not belong to kivo"
[ "$(stat -c %U /var/lib/kivo)" = root ] || fail "/var/lib/kivo should stay root's (only the lists are the service's)"
expect_path /var/lib/kivo/liste/ofac/sdn.csv /var/lib/kivo/liste/un /var/lib/kivo/liste/eu
cmp -s /var/lib/kivo/liste/ofac/sdn.csv /usr/lib/kivo/liste-servizio/ofac/sdn.csv || fail "lists not seeded from the samples"

step "systemd-analyze verify"
systemd-analyze verify /lib/systemd/system/kivo-service.service
for option in "ProtectSystem=strict" "ProtectHome=yes" "NoNewPrivileges=yes" "PrivateTmp=yes" "User=kivo" \
              "StateDirectory=kivo/liste" "ExecReload=/bin/kill -HUP \$MAINPID"; do
  grep -qxF "$option" /lib/systemd/system/kivo-service.service || fail "unit lacks $option"
done
[ -L /etc/systemd/system/multi-user.target.wants/kivo-service.service ] || fail "kivo-service is not enabled"
# The re-screening runs as each user who enables it: installed, valid, not enabled for anybody.
expect_path /usr/lib/systemd/user/kivo-riverifica.service /usr/lib/systemd/user/kivo-riverifica.timer
systemd-analyze verify /usr/lib/systemd/user/kivo-riverifica.service /usr/lib/systemd/user/kivo-riverifica.timer
grep -qxF "ExecStart=/usr/bin/kivo-verifica --riverifica" /usr/lib/systemd/user/kivo-riverifica.service \
  || fail "the re-screening unit does not run kivo-verifica --riverifica"
kivo-verifica --help | grep -q -- "--riverifica" || fail "kivo-verifica --help does not describe --riverifica"

step "kivo-service as the user kivo, listening on 127.0.0.1 by default"
start_service
ps -o user= -p "$SERVICE_PID" | grep -qx kivo || fail "kivo-service does not run as kivo"
grep -q "listening on http://127.0.0.1:$PORT/ask_kivo.asmx" /tmp/kivo-service.log || fail "not on 127.0.0.1:$PORT by default"
curl -sf "http://127.0.0.1:$PORT/api/cerca?q=MICHELE%20ZAGARIA" | grep -q '"nome":"ZAGARIA, Michele"' \
  || fail "search for MICHELE ZAGARIA through the service"
curl -sf "http://127.0.0.1:$PORT/" | grep -q "/var/lib/kivo/liste" || fail "on loopback the page names the list folder"
# The service may read its lists but write nothing outside them, not even there as another user.
setpriv --reuid=kivo --regid=kivo --init-groups touch /usr/lib/kivo/prova 2>/dev/null && fail "kivo may write /usr/lib/kivo"
# What systemctl reload does: SIGHUP, the lists read again while the service goes on.
kill -HUP "$SERVICE_PID"
for _ in $(seq 1 50); do [ "$(grep -c "lists loaded in" /tmp/kivo-service.log)" -ge 2 ] && break; sleep 0.2; done
[ "$(grep -c "lists loaded in" /tmp/kivo-service.log)" -ge 2 ] || fail "SIGHUP did not reload the lists"
kill -0 "$SERVICE_PID" || fail "the service ended on reload"

step "the program as a user: first start, personalised batch, result file in the user's folder"
adduser --quiet --disabled-password --gecos "" "$USER_NAME" >/dev/null
# The firm's setting for every user, in the conffile (kept by upgrades).
sed -i 's/^PC=$/PC=Y/' /etc/kivo/configurazione.ini
batch_search "RSSMRA80A01H501U,Studio Prova - Parma,MICHELE ZAGARIA"
expect_path "$USER_DIR/configurazione.ini" "$USER_DIR/DataBase/KIVO_97.mdb" "$USER_DIR/VERIFICA_KIVO.TXT"
[ "$(stat -c %U "$USER_DIR/DataBase/KIVO_97.mdb")" = "$USER_NAME" ] || fail "the user's database is not the user's"
result=$(tr -d '\r' < "$USER_DIR/VERIFICA_KIVO.TXT")
echo "$result"
grep -qx "LANCIO=OK" <<<"$result" || fail "no LANCIO=OK"
grep -qx "ESITO=1" <<<"$result" || fail "MICHELE ZAGARIA not found (ESITO=1 expected)"
pdf=$(sed -n 's/^PDF=//p' <<<"$result")
[ -n "$pdf" ] || fail "no PDF= line"
case "$pdf" in "$USER_DIR"/ALLEGATI/*) ;; *) fail "the PDF is not in the user's ALLEGATI: $pdf" ;; esac
[ -s "$pdf" ] || fail "the PDF $pdf is missing"
rows=$(index_rows)
[ "$rows" -gt 0 ] || fail "no hit rows in the user's database"
expect_no_path /usr/lib/kivo/configurazione.ini /usr/lib/kivo/DataBase /usr/lib/kivo/VERIFICA_KIVO.TXT
# The user keeps his own setting across the upgrade.
echo "; impostazione dell'utente" >> "$USER_DIR/configurazione.ini"
user_ini=$(md5sum < "$USER_DIR/configurazione.ini")
echo "2026-01-15" > /var/lib/kivo/liste/ofac/DATE
stop_service

step "upgrade to $(basename "$NEXT")"
dpkg -i "$NEXT"
[ "$(dpkg-query -W -f='${Version}' kivo)" = "$(dpkg-deb -f "$NEXT" Version)" ] || fail "not upgraded"
expect_path /usr/lib/kivo/predefiniti/revisione-di-prova
[ "$(index_rows)" = "$rows" ] || fail "the upgrade changed the user's database rows ($rows before, $(index_rows) after)"
[ "$(md5sum < "$USER_DIR/configurazione.ini")" = "$user_ini" ] || fail "the upgrade changed the user's configurazione.ini"
grep -qx "PC=Y" /etc/kivo/configurazione.ini || fail "the upgrade lost the administrator's configurazione.ini"
[ "$(cat /var/lib/kivo/liste/ofac/DATE)" = "2026-01-15" ] || fail "the upgrade replaced the lists"
start_service
batch_search "RSSMRA80A01H501U,Studio Prova - Parma,MICHELE ZAGARIA"
[ "$(index_rows)" -gt "$rows" ] || fail "no new rows after a search on the upgraded program"

step "beyond loopback the page names files, not folders"
stop_service
sed -i 's/^KIVO_SERVICE_OPTIONS=.*/KIVO_SERVICE_OPTIONS="--address 0.0.0.0"/' /etc/default/kivo-service
start_service
page=$(curl -sf "http://127.0.0.1:$PORT/")
grep -q "/var/lib/kivo" <<<"$page" && fail "listening on 0.0.0.0 the page shows the server's folders"
grep -q "sdn.csv\|ofac/" <<<"$page" || fail "the page no longer says which files are served"
stop_service

step "remove keeps the data"
dpkg -r kivo
expect_no_path /usr/lib/kivo/kivo /usr/bin/kivo /lib/systemd/system/kivo-service.service
expect_path /var/lib/kivo/liste/ofac/sdn.csv /etc/kivo/configurazione.ini "$USER_DIR/DataBase/KIVO_97.mdb"
getent passwd kivo >/dev/null || fail "remove took the user kivo"

step "purge removes the service's user and /var/lib/kivo, never the users' own folders"
dpkg -P kivo
expect_no_path /var/lib/kivo /etc/kivo/configurazione.ini /etc/default/kivo-service
getent passwd kivo >/dev/null && fail "purge left the user kivo"
getent group kivo >/dev/null && fail "purge left the group kivo"
expect_path "$USER_DIR/DataBase/KIVO_97.mdb" "$USER_DIR/configurazione.ini"
echo "package test: every check passed"

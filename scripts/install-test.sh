#!/usr/bin/env bash
# Builds the Debian packages and tries them on this machine as an office would: lintian and the
# desktop, metainfo and unit checks; an earlier version installed and set up, then upgraded and
# installed again over itself with the office database kept row for row; what the web view needs
# at run time, and every installed library resolving; the Firebird server and both services
# started as their units say (each unit's ExecStart as its user: systemd need not run); the faults
# an administrator meets; two workstations of one office user at once, one seeing the other's
# change to their shared row; then purge,
# and nothing of the packages left outside /etc and the office's data. Needs root. Everything it
# starts or makes is undone at the end, so a second run passes as the first.
# Usage: install-test.sh                 builds them with "cmake --workflow --preset package"
#        install-test.sh --build <dir>   packs them from a build tree already built (CI: build/default)
#        install-test.sh --debs <dir>    takes kelmo_*.deb and kelmo-servidor_*.deb from <dir>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
[ "$(id -u)" -eq 0 ] || { echo "install-test: needs root (dpkg -i, system users, services)" >&2; exit 1; }

work=/tmp/kelmo-install-test
users=(kelmot1 kelmot2)
fb_db=/var/lib/firebird/3.0/data/kelmo.fdb
pids=()
started_fb="" started_maria=""

t0=$SECONDS
step() { printf '\n== [%3ds] %s\n' "$((SECONDS - t0))" "$*"; }
fail() { echo "install-test: FAILED: $*" >&2; exit 1; }

# --- packages -------------------------------------------------------------------------------

if [ "${1:-}" = --debs ]; then
  debs=$(cd "${2:?}" && pwd)
elif [ "${1:-}" = --build ]; then
  build=$(cd "${2:?}" && pwd)
  step "Packing $build (cpack)"
  cmake --build "$build" --target kelmo_package_files >/dev/null
  debs="$build/packages"
  rm -rf "$debs"
  (cd "$build" && cpack -G DEB -B "$debs" >"$debs.log" 2>&1) || { tail -40 "$debs.log" >&2; fail "cpack"; }
else
  step "Building the packages (cmake --workflow --preset package)"
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
  cmake --workflow --preset package >"$root/build/package-build.log" 2>&1 \
    || { tail -40 "$root/build/package-build.log" >&2; fail "package build"; }
  debs="$root/build/package"
fi
ws_deb=$(ls "$debs"/kelmo_*.deb | head -n 1)
sv_deb=$(ls "$debs"/kelmo-servidor_*.deb | head -n 1)
[ -f "$ws_deb" ] && [ -f "$sv_deb" ] || fail "no kelmo_*.deb and kelmo-servidor_*.deb in $debs"
version=$(dpkg-deb -f "$ws_deb" Version)
echo "packages: $(basename "$ws_deb") $(basename "$sv_deb")"

step "lintian"
lintian_out=$(lintian --fail-on error --tag-display-limit 0 "$ws_deb" "$sv_deb" 2>&1) && lintian_rc=0 || lintian_rc=$?
[ -z "$lintian_out" ] || echo "$lintian_out"
echo "lintian summary: $(grep -c '^E:' <<<"$lintian_out" || true) errors, $(grep -c '^W:' <<<"$lintian_out" || true) warnings, $(grep -c '^I:' <<<"$lintian_out" || true) notes"
[ "$lintian_rc" -eq 0 ] || fail "lintian reports errors"

# --- a clean machine ------------------------------------------------------------------------

fbsql() { # statements on stdin, against the office database through the server as SYSDBA
  local pass
  pass=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password | tail -n 1)
  ISC_USER=SYSDBA ISC_PASSWORD=$pass isql-fb -q -ch UTF8 "$@"
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
wait_port() {
  local _
  for _ in $(seq 1 200); do port_open "$1" && return 0; sleep 0.1; done
  return 1
}

undo_office() {
  # The office's data from an earlier run of this test (its own names only).
  if port_open 3050; then
    local target=localhost:security.db
    [ ! -e "$fb_db" ] || target="localhost:$fb_db"
    printf "DROP USER KELMO USING PLUGIN Srp;\nCOMMIT;\nDROP USER KELMOSEM USING PLUGIN Srp;\nCOMMIT;\n" \
      | fbsql "$target" >/dev/null 2>&1 || true
    [ ! -e "$fb_db" ] || echo "DROP DATABASE;" | fbsql "localhost:$fb_db" >/dev/null 2>&1 || true
  fi
  rm -f "$fb_db" "$marker"
  if [ -S /run/mysqld/mysqld.sock ]; then
    mariadb -u root -e "DROP DATABASE IF EXISTS kelmo_web; DROP USER IF EXISTS 'kelmo_webquery'@'localhost';" >/dev/null 2>&1 || true
  fi
}

cleanup() {
  set +e
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  dpkg -s kelmo-servidor >/dev/null 2>&1 && dpkg --purge kelmo-servidor >/dev/null 2>&1
  dpkg -s kelmo >/dev/null 2>&1 && dpkg --purge kelmo >/dev/null 2>&1
  undo_office
  [ -z "$started_maria" ] || { kill "$started_maria" 2>/dev/null; wait "$started_maria" 2>/dev/null; rm -rf /run/mysqld; }
  [ -z "$started_fb" ] || { kill "$started_fb" 2>/dev/null; wait "$started_fb" 2>/dev/null; rm -rf /run/firebird3.0; }
  for u in "${users[@]}"; do getent passwd "$u" >/dev/null && userdel "$u" >/dev/null 2>&1; done
  getent passwd kelmo >/dev/null && userdel kelmo >/dev/null 2>&1
  getent group kelmo >/dev/null && groupdel kelmo >/dev/null 2>&1
  rm -rf /etc/kelmo "$work"
}
trap cleanup EXIT

# An office's own installation is never this test's to remove.
marker="$fb_db.install-test"
if { [ -e "$fb_db" ] || dpkg -s kelmo-servidor >/dev/null 2>&1; } && [ ! -e "$marker" ]; then
  trap - EXIT
  fail "kelmo-servidor or $fb_db is already here and not from this test; run it on a machine without them"
fi

step "Starting the Firebird and MariaDB servers"
cleanup
trap cleanup EXIT
mkdir -p "$work"
if ! port_open 3050; then
  # firebird3.0.service: User=firebird, RuntimeDirectory=firebird3.0, fbguard keeping the server up
  # (here in the foreground, so it is this test's to stop).
  install -d -o firebird -g firebird /run/firebird3.0
  setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/fbguard -forever >"$work/firebird.log" 2>&1 &
  started_fb=$!
fi

wait_port 3050 || fail "the Firebird server did not start ($(tail -3 "$work/firebird.log" 2>/dev/null))"

fingerprint() { # the schema's columns and the rows of every table of the office database
  {
    echo "SET HEADING OFF;"
    echo "SELECT COUNT(*) FROM RDB\$RELATION_FIELDS WHERE COALESCE(RDB\$SYSTEM_FLAG,0)=0;"
    echo "SELECT 'SELECT ''' || TRIM(RDB\$RELATION_NAME) || ''', COUNT(*) FROM ' || TRIM(RDB\$RELATION_NAME) || ';' FROM RDB\$RELATIONS WHERE COALESCE(RDB\$SYSTEM_FLAG,0)=0 AND RDB\$VIEW_BLR IS NULL ORDER BY 1;" \
      | fbsql "localhost:$fb_db" | grep '^SELECT'
  } | fbsql "localhost:$fb_db" | tr -s ' \n' ' '
}

# --- an earlier version, set up; then the upgrade ------------------------------------------

step "Installing the previous version ($version~anterior) and setting up the office"
old="$work/old"
for deb in "$ws_deb" "$sv_deb"; do
  rm -rf "$old/x" && mkdir -p "$old/x"
  dpkg-deb -R "$deb" "$old/x"
  sed -i -e "s/^Version: .*/Version: ${version}~anterior/" -e "s/kelmo (= $version)/kelmo (= ${version}~anterior)/" "$old/x/DEBIAN/control"
  dpkg-deb -b --root-owner-group "$old/x" "$old/$(basename "${deb%%_*}")_old.deb" >/dev/null
done
dpkg -i "$old/kelmo_old.deb" "$old/kelmo-servidor_old.deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i (previous)"; }
[ -s /etc/kelmo/servidor.chave ] || fail "the package made no key"
[ "$(stat -c '%U:%G %a' /etc/kelmo/servidor.chave)" = "root:kelmo 640" ] || fail "key file is $(stat -c '%U:%G %a' /etc/kelmo/servidor.chave)"

if [ ! -S /run/mysqld/mysqld.sock ]; then
  # mariadb.service: User=mysql, RuntimeDirectory=mysqld, ExecStart=/usr/sbin/mariadbd.
  install -d -o mysql -g mysql /run/mysqld
  setpriv --reuid=mysql --regid=mysql --init-groups /usr/sbin/mariadbd >"$work/mariadb.log" 2>&1 &
  started_maria=$!
  for _ in $(seq 1 300); do mariadb -u root -e 'SELECT 1' >/dev/null 2>&1 && break; sleep 0.1; done
  mariadb -u root -e 'SELECT 1' >/dev/null || fail "MariaDB did not start ($(tail -3 "$work/mariadb.log"))"
fi

touch "$marker"
kelmo-admin configurar --demo --servidor 127.0.0.1 >"$work/configurar.out" 2>"$work/configurar.err" \
  || { cat "$work/configurar.err"; fail "kelmo-admin configurar"; }
sed 's/^/  /' "$work/configurar.err"
grep -q '^HOST=127.0.0.1$' "$work/configurar.out" && grep -q '^USER=KELMO$' "$work/configurar.out" \
  || { cat "$work/configurar.out"; fail "kelmo-admin printed no workstation lines"; }
key_before=$(sha256sum </etc/kelmo/servidor.chave)
rows_before=$(fingerprint)
[ -n "$rows_before" ] || fail "no fingerprint of the office database"

step "Faults: Firebird server not answering, database account without rights"
# A copy of the settings pointing elsewhere, so nothing running is stopped and no conffile edited.
mkdir -p "$work/etc"
cp /etc/kelmo/* "$work/etc/"
sed -i 's/^PORTA_BANCO=.*/PORTA_BANCO=3999/' "$work/etc/appserver.conf"
KELMO_ETC="$work/etc" kelmo-admin banco >"$work/fault.out" 2>&1 && fail "set-up went on without a Firebird server" || true
grep -q "não responde em localhost:3999" "$work/fault.out" || { cat "$work/fault.out"; fail "no message naming the Firebird server"; }
echo "  $(cat "$work/fault.out")"
cp /etc/kelmo/appserver.conf "$work/etc/"
printf "CREATE OR ALTER USER KELMOSEM PASSWORD 'sem-direitos' USING PLUGIN Srp;\nCOMMIT;\n" | fbsql "localhost:$fb_db" >/dev/null
sed -i 's/^USUARIO_BANCO=.*/USUARIO_BANCO=KELMOSEM/; s|^SENHA_BANCO=.*|SENHA_BANCO='"$work"'/etc/sem.senha|' "$work/etc/appserver.conf"
echo sem-direitos >"$work/etc/sem.senha"
KELMO_ETC="$work/etc" kelmo-admin verificar >"$work/fault.out" 2>&1 && fail "an account without rights passed" || true
grep -q "FALHA conta: KELMOSEM" "$work/fault.out" || { cat "$work/fault.out"; fail "no message naming the account"; }
grep "FALHA" "$work/fault.out" | sed 's/^/  /'
printf "DROP USER KELMOSEM USING PLUGIN Srp;\nCOMMIT;\n" | fbsql "localhost:$fb_db" >/dev/null
kelmo-admin verificar 2>&1 | sed 's/^/  /'

step "Upgrade to $version, a second set-up, and a second install over the first"
dpkg -i "$ws_deb" "$sv_deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i (upgrade)"; }
kelmo-admin configurar --demo --servidor 127.0.0.1 >/dev/null 2>"$work/configurar.err" \
  || { cat "$work/configurar.err"; fail "kelmo-admin configurar (again)"; }
grep -q "banco mantido como está" "$work/configurar.err" || fail "the second set-up did not keep the database"
dpkg -i "$ws_deb" "$sv_deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i (again)"; }
[ "$(fingerprint)" = "$rows_before" ] || fail "the office database changed: $rows_before -> $(fingerprint)"
[ "$(sha256sum </etc/kelmo/servidor.chave)" = "$key_before" ] || fail "the key changed"
echo "office database unchanged row for row; key kept"

step "Installed files: desktop entry, metainfo, units"
desktop-file-validate /usr/share/applications/br.com.tavrion.Kelmo.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/br.com.tavrion.Kelmo.metainfo.xml || fail "appstreamcli validate"
SYSTEMD_LOG_LEVEL=warning systemd-analyze verify /lib/systemd/system/kelmo-appserver.service \
  /lib/systemd/system/kelmo-webquery.service || fail "systemd-analyze verify"
# What the shell loads at run time no link shows: the web engine behind the toasts' web view, its
# render process, resources and locales; and every library of every installed binary resolves.
depends=$(dpkg-deb -f "$ws_deb" Depends)
for p in libqt6webenginewidgets6 libqt6webenginecore6 libqt6webenginecore6-bin; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the workstation package does not depend on $p: $depends"
done
[ -f /usr/lib/kelmo/libkelmo_visaoweb.so ] || fail "the toasts' web view (libkelmo_visaoweb.so) is not installed"
webengine_files=(/usr/lib/qt6/libexec/QtWebEngineProcess /usr/share/qt6/resources/qtwebengine_resources.pak
                 /usr/share/qt6/translations/qtwebengine_locales/pt-BR.pak)
for f in "${webengine_files[@]}"; do [ -e "$f" ] || fail "$f missing after installing the workstation package"; done
unresolved=""
while IFS= read -r f; do
  [ "$(head -c 4 "$f" | tail -c 3)" = ELF ] || continue
  missing=$(ldd "$f" 2>&1 | grep 'not found' || true)
  [ -z "$missing" ] || unresolved+="$f: $missing"$'\n'
done < <(find /usr/lib/kelmo /usr/lib/qt6/libexec/QtWebEngineProcess -path /usr/lib/kelmo/firebird -prune -o -type f -print)
[ -z "$unresolved" ] || fail "libraries not found: $unresolved"
echo "web view: libkelmo_visaoweb.so, QtWebEngineProcess, resources and pt-BR locale in place; every library of /usr/lib/kelmo resolves"
echo "  Depends: $depends"
for f in /usr/lib/kelmo /usr/lib/kelmo/kelmo; do
  [ "$(stat -c %U "$f")" = root ] && [ ! -w "$f" ] || [ "$(stat -c %a "$f")" = 755 ] || fail "$f is writable by others"
done
echo ok

# --- the services as their units say ------------------------------------------------------

unit_value() { sed -n "s/^$2=//p" "/lib/systemd/system/$1.service" | head -n 1; }
start_unit() { # $1 unit; extra words go to the log name
  local user exec
  user=$(unit_value "$1" User)
  exec=$(unit_value "$1" ExecStart)
  read -r -a argv <<<"$exec"
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$(unit_value "$1" Environment | sed -n 's/^HOME=//p')" \
    setpriv --reuid="$user" --regid="$user" --init-groups --no-new-privs "${argv[@]}" >"$work/$1.log" 2>&1 &
  last_pid=$!
}

step "Faults: key file missing, key file unreadable"
mv /etc/kelmo/servidor.chave "$work/chave"
start_unit kelmo-appserver; wait "$last_pid" && fail "started without a key" || true
grep -q "servidor.chave" "$work/kelmo-appserver.log" && grep -q "kelmo-admin chave" "$work/kelmo-appserver.log" \
  || { cat "$work/kelmo-appserver.log"; fail "no message naming the missing key file"; }
echo "  missing: $(cat "$work/kelmo-appserver.log")"
mv "$work/chave" /etc/kelmo/servidor.chave
chgrp root /etc/kelmo/servidor.chave
start_unit kelmo-webquery; wait "$last_pid" && fail "started with an unreadable key" || true
grep -q "0640" "$work/kelmo-webquery.log" || { cat "$work/kelmo-webquery.log"; fail "no message naming the unreadable key file"; }
echo "  unreadable: $(cat "$work/kelmo-webquery.log")"
chgrp kelmo /etc/kelmo/servidor.chave

step "Starting kelmo-appserver and kelmo-webquery (ExecStart as User=)"
for port in 8211 8212; do
  ! port_open $port || fail "port $port is taken by another program; the services' settings use it"
done
start_unit kelmo-appserver; pids+=("$last_pid")
start_unit kelmo-webquery; pids+=("$last_pid")
wait_port 8211 || { cat "$work/kelmo-appserver.log"; fail "kelmo-appserver does not listen"; }
wait_port 8212 || { cat "$work/kelmo-webquery.log"; fail "kelmo-webquery does not listen"; }
ps -o user=,args= -p "${pids[0]}","${pids[1]}" | sed 's/^/  /'

# --- workstations ---------------------------------------------------------------------------

kelmo-admin estacao --servidor 127.0.0.1 --com-senhas --gravar >"$work/estacao.out" 2>/dev/null
for u in "${users[@]}"; do
  useradd -M -d "$work/$u" -s /bin/sh "$u"
  install -d -o "$u" -g "$u" -m 0700 "$work/$u" "$work/$u/.config/Tavrion" "$work/$u/run"
  sed -n '/^\[Conexao\]/,$p' "$work/estacao.out" >"$work/$u/.config/Tavrion/kelmo.conf"
  chown -R "$u:$u" "$work/$u"
done
as_user() { # $1 user, then the command
  local u=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$work/$u" USER="$u" XDG_RUNTIME_DIR="$work/$u/run" LANG=C.UTF-8 \
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "${extra_env[@]}" \
    setpriv --reuid="$u" --regid="$u" --init-groups "$@"
}
extra_env=()

step "kelmo --doctor as ${users[0]}"
as_user "${users[0]}" kelmo --doctor --text >"$work/doctor.out" 2>&1 && doctor_rc=0 || doctor_rc=$?
sed 's/^/  /' "$work/doctor.out"
[ "$doctor_rc" -eq 0 ] || fail "kelmo --doctor ended with $doctor_rc"
[ -d "$work/${users[0]}/.local/share/kelmo" ] || fail "the shell wrote nothing to the user's data folder"

step "A workstation pointed at a Firebird server that does not answer (the user's own configuration)"
mkdir -p "$work/${users[1]}/.local/share/kelmo"
sed 's/^PORT=.*/PORT=3999/' /etc/kelmo/ServerConfiguration.con >"$work/${users[1]}/.local/share/kelmo/ServerConfiguration.con"
chown -R "${users[1]}:${users[1]}" "$work/${users[1]}/.local"
as_user "${users[1]}" kelmo --doctor --text >"$work/doctor2.out" 2>&1 && fail "the doctor passed without a database server" || doctor_rc=$?
grep -A1 -E '^FAILED +database' "$work/doctor2.out" | sed 's/^/  /'
[ "$doctor_rc" -eq 10 ] || { cat "$work/doctor2.out"; fail "kelmo --doctor ended with $doctor_rc, not 10"; }
grep -q "127.0.0.1/3999:.*lido de $work/${users[1]}/.local/share/kelmo/ServerConfiguration.con" "$work/doctor2.out" \
  || { cat "$work/doctor2.out"; fail "the message names neither the port nor the file the user's own configuration is in"; }
rm "$work/${users[1]}/.local/share/kelmo/ServerConfiguration.con"

step "Headless login and screenshot as ${users[0]}"
shot="$work/${users[0]}/screenshot.png"
extra_env=(KELMO_SCREENSHOT="$shot" KELMO_EXIT_AFTER_SCREENSHOT=1 KELMO_LOGIN="ADMIN:Horizonte@2026"
           KELMO_DIALOG_SCRIPT= KELMO_DIALOG_LOG="$work/${users[0]}/dialogs.log" KELMO_HOST_QUIET=1)
QT_QPA_PLATFORM=xcb as_user "${users[0]}" timeout 300 xvfb-run -a -s "-screen 0 1600x900x24" kelmo \
  >"$work/login.out" 2>&1 && login_rc=0 || login_rc=$?
extra_env=()
[ "$login_rc" -eq 0 ] && [ -s "$shot" ] || { tail -30 "$work/login.out"; fail "login ended with $login_rc, screenshot ${shot}"; }
cp "$shot" "$root/build/install-test-screenshot.png"
echo "screenshot: $root/build/install-test-screenshot.png ($(stat -c %s "$shot") bytes)"

step "Two workstations on one server: ${users[0]} and ${users[1]} logged in at once, one office user"
# Each shell stays up after its screenshot; "kelmo --zyrappclose" ends only its own user's shells.
# The same office user (MARTA) at two workstations shares her rows of the office database: user 2's
# shell raises a toast every 2 s, each time reading its mute row; user 1's shell mutes that type
# with the toast's own button once it is up, and user 2's running shell must hold the next one back.
tipo="Avisos do escritório"
start_shell() { # $1 user, $2 login, then extra environment
  local u=$1 login=$2
  shift 2
  rm -f "$work/$u/up.png"
  extra_env=(KELMO_SCREENSHOT="$work/$u/up.png" KELMO_LOGIN="$login" KELMO_DIALOG_SCRIPT=
             KELMO_DIALOG_LOG="$work/$u/dialogs.log" KELMO_HOST_QUIET=1
             KELMO_NOTIFICACOES="$tipo|Reunião às 15h|Sala de reuniões do escritório."
             QT_LOGGING_RULES="kelmo.notifications.info=true" "$@")
  QT_QPA_PLATFORM=xcb as_user "$u" xvfb-run -a -s "-screen 0 1600x900x24" kelmo >"$work/$u/shell.out" 2>&1 &
  last_pid=$!
  extra_env=()
  for _ in $(seq 1 600); do
    grep -q "Notificação mostrada: $tipo" "$work/$u/shell.out" && [ -s "$work/$u/up.png" ] && return 0
    kill -0 "$last_pid" 2>/dev/null || break
    sleep 0.2
  done
  tail -20 "$work/$u/shell.out"
  fail "the shell of $u did not reach its main window and show its toast"
}
mute_row() {
  echo "SET HEADING OFF; SELECT BDCOMPNAME, BDCOMPVALUE FROM TUSUARIO_ITEMSTELA_CONFIG WHERE BDTELA = 'TfrNotificacaoPadrao' AND BDCODUSU = (SELECT BDCODUSU FROM TUSUARIO WHERE BDNOMUSU = 'MARTA');" \
    | fbsql "localhost:$fb_db" | sed '/^ *$/d'
}
[ -z "$(mute_row)" ] || fail "the office database holds a mute row before any workstation wrote one: $(mute_row)"
start_shell "${users[1]}" "MARTA:Contabil#Marta" KELMO_NOTIFICACOES_REPETIR=2; shell_b=$last_pid; pids+=("$shell_b")
start_shell "${users[0]}" "MARTA:Contabil#Marta" KELMO_CLICK_AFTER_LOGIN=btMais; shell_a=$last_pid; pids+=("$shell_a")
kill -0 "$shell_b" 2>/dev/null || fail "the first shell ended when the second logged in"
echo "  both logged in"
for _ in $(seq 1 100); do grep -q silenciar "$work/${users[0]}/dialogs.log" 2>/dev/null && break; sleep 0.2; done
grep -q silenciar "$work/${users[0]}/dialogs.log" 2>/dev/null || { tail -20 "$work/${users[0]}/shell.out"; fail "user 1's shell was not asked to mute the toast"; }
row=$(mute_row)
[ -n "$row" ] || fail "user 1 muted the toast but no row reached the office database"
echo "  user 1 muted \"$tipo\" through the toast's button; the row: $(tr -s ' ' <<<"$row")"
seen=""
for _ in $(seq 1 75); do
  seen=$(grep -m1 "Notificação descartada: $tipo (silenciada)" "$work/${users[1]}/shell.out" || true)
  [ -n "$seen" ] && break
  kill -0 "$shell_b" 2>/dev/null || break
  sleep 0.2
done
[ -n "$seen" ] || { tail -20 "$work/${users[1]}/shell.out"; fail "user 2's running shell did not see user 1's change"; }
echo "  user 2 saw user 1's change: ${seen#*: }"
as_user "${users[0]}" kelmo --zyrappclose | sed 's/^/  closing the first: /'
for _ in $(seq 1 300); do kill -0 "$shell_a" 2>/dev/null || break; sleep 0.1; done
kill -0 "$shell_a" 2>/dev/null && fail "the first shell did not close"
wait "$shell_a" && rc_a=0 || rc_a=$?
sleep 2
kill -0 "$shell_b" 2>/dev/null || { tail -20 "$work/${users[1]}/shell.out"; fail "closing the first shell ended the second"; }
# Still working: it answers the close message and ends cleanly.
as_user "${users[1]}" kelmo --zyrappclose | sed 's/^/  closing the second: /'
for _ in $(seq 1 300); do kill -0 "$shell_b" 2>/dev/null || break; sleep 0.1; done
wait "$shell_b" && rc_b=0 || rc_b=$?
echo "  exit codes: first $rc_a, second $rc_b"
[ "$rc_b" -eq 0 ] || { tail -20 "$work/${users[1]}/shell.out"; fail "the second shell ended with $rc_b"; }
pids=("${pids[0]}" "${pids[1]}")

# --- the end: purge ------------------------------------------------------------------------

step "dpkg --purge"
for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
pids=()
listed=$(dpkg -L kelmo kelmo-servidor | sort -u)
dpkg --purge kelmo-servidor kelmo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge"; }
left=()
while IFS= read -r f; do
  case "$f" in /etc|/etc/*|/.|/usr|/usr/bin|/usr/sbin|/usr/lib|/usr/share|/usr/share/*/|/lib|/lib/systemd|/lib/systemd/system) continue ;; esac
  [ -e "$f" ] || [ -L "$f" ] || continue
  [ -d "$f" ] && [ -n "$(dpkg -S "$f" 2>/dev/null)" ] && continue # a folder other packages share
  left+=("$f")
done <<<"$listed"
[ ! -e /var/lib/kelmo ] || left+=(/var/lib/kelmo)
[ ${#left[@]} -eq 0 ] || fail "left after purge: ${left[*]}"
echo "nothing left outside /etc: $(ls /etc/kelmo 2>/dev/null | tr '\n' ' ')(in /etc/kelmo); office database kept: $(ls "$fb_db")"
step "PASSED"

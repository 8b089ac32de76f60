#!/usr/bin/python3
"""What a person at the desk has, started once for the tour and torn down after it: an X display
(Xvfb) with a window manager, a D-Bus session with the accessibility bus, both reference servers,
a fresh copy of the demo office and a program folder of its own.

    ambiente.py start    stops whatever a previous run left, then starts everything
    ambiente.py stop     ends every process it started (by process group) and checks none is left

State (addresses, process groups) is kept in <KELMO_E2E_DIR>/run/ambiente.json for the tour."""
import json
import os
import secrets
import shutil
import signal
import subprocess
import sys
import time

E2E_DIR = os.path.abspath(os.environ.get("KELMO_E2E_DIR", "build/e2e"))
RUN = os.path.join(E2E_DIR, "run")
STATE = os.path.join(RUN, "ambiente.json")
DIST = os.environ.get("KELMO_DIST_DIR", "")
SOURCE = os.environ.get("KELMO_SOURCE_DIR", "")
DB_TEMPLATE = os.environ.get("KELMO_DB_TEMPLATE", "")
SCREEN = "1600x900x24"


class Falha(Exception):
    pass


def espera(condicao, segundos, oque):
    """Polls until condicao() is true; fails naming what never happened."""
    fim = time.monotonic() + segundos
    while True:
        valor = condicao()
        if valor:
            return valor
        if time.monotonic() > fim:
            raise Falha(f"{oque}: nada em {segundos} s")
        time.sleep(0.1)


def le_estado():
    try:
        with open(STATE) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def grava_estado(estado):
    tmp = STATE + ".tmp"
    with open(tmp, "w") as f:
        json.dump(estado, f, indent=1)
    os.replace(tmp, STATE)


def vivo(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A zombie is gone for every purpose here.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def membros_do_grupo(pgid):
    pids = []
    for nome in os.listdir("/proc"):
        if not nome.isdigit():
            continue
        try:
            with open(f"/proc/{nome}/stat") as f:
                campos = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if campos[0] != "Z" and int(campos[2]) == pgid:
            pids.append(int(nome))
    return pids


def encerra_grupo(pgid, prazo=5.0):
    """SIGTERM to the group, SIGKILL to what is still there after prazo seconds."""
    if not membros_do_grupo(pgid):
        return
    try:
        os.killpg(pgid, signal.SIGTERM)
    except ProcessLookupError:
        return
    fim = time.monotonic() + prazo
    while membros_do_grupo(pgid) and time.monotonic() < fim:
        time.sleep(0.05)
    if membros_do_grupo(pgid):
        try:
            os.killpg(pgid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        fim = time.monotonic() + 3
        while membros_do_grupo(pgid) and time.monotonic() < fim:
            time.sleep(0.05)


def inicia(estado, nome, argv, env=None, log=None):
    """A process in a session of its own (its group is killed on stop), output to a log file, no
    terminal or pipe of ctest held open."""
    log = log or os.path.join(RUN, f"{nome}.log")
    with open(log, "ab") as saida, open(os.devnull, "rb") as nada:
        p = subprocess.Popen(argv, stdin=nada, stdout=saida, stderr=subprocess.STDOUT, env=env,
                             start_new_session=True, cwd=RUN)
    estado.setdefault("grupos", {})[nome] = p.pid
    grava_estado(estado)
    return p


def porta_no_log(caminho, segundos, oque):
    def porta():
        try:
            with open(caminho, errors="replace") as f:
                for linha in f:
                    if linha.startswith("PORT="):
                        return int(linha[5:].strip())
        except OSError:
            pass
        return None
    return espera(porta, segundos, oque)


def display_livre():
    for n in range(140, 240):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise Falha("nenhum display livre entre :140 e :239")


def ambiente_base(estado):
    """The environment of every program of the run, the shell's included."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("KELMO_LOGIN", "KELMO_DIALOG", "KELMO_CLICK", "KELMO_SCREENSHOT",
                                "KELMO_EXIT", "KELMO_NOTIFICACOES", "KELMO_FAKE", "QT_QPA", "WAYLAND"))}
    env.update({
        "DISPLAY": estado["display"],
        "HOME": os.path.join(RUN, "home"),
        "XDG_CONFIG_HOME": os.path.join(RUN, "home", ".config"),
        "XDG_CACHE_HOME": os.path.join(RUN, "home", ".cache"),
        "XDG_DATA_HOME": os.path.join(RUN, "home", ".local", "share"),
        "XDG_RUNTIME_DIR": os.path.join(RUN, "xdg"),
        "KELMO_SERVER_KEY": estado["chave"],
        "FIREBIRD": os.path.join(DIST, "firebird"),
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    })
    if estado.get("dbus"):
        env["DBUS_SESSION_BUS_ADDRESS"] = estado["dbus"]
    return env


def pasta_programa(destino):
    # Links to the build's binaries and bundles; folders the shell writes into are its own.
    somente_leitura = {"dll", "firebird", "wallpapers"}
    os.makedirs(destino)
    for nome in os.listdir(DIST):
        if nome in ("ServerConfiguration.con",):
            continue
        origem = os.path.join(DIST, nome)
        if os.path.isdir(origem) and nome not in somente_leitura:
            continue
        os.symlink(origem, os.path.join(destino, nome))


ACENTUADAS = ["aacute", "agrave", "acircumflex", "atilde", "eacute", "ecircumflex", "iacute", "oacute",
              "ocircumflex", "otilde", "uacute", "ccedilla"]


def teclado_portugues(env):
    """The accented letters on keys of their own: typed text never waits on a key remapped on the
    fly, which the shell may read before the new mapping reaches it."""
    r = subprocess.run(["xmodmap", "-pke"], env=env, capture_output=True, text=True, timeout=20)
    livres = [int(linha.split()[1]) for linha in r.stdout.splitlines()
              if linha.startswith("keycode") and linha.split("=", 1)[1].strip() == ""]
    livres = [k for k in livres if k > 8][:len(ACENTUADAS)]
    if len(livres) < len(ACENTUADAS):
        raise Falha("o teclado do display não tem teclas livres para as letras acentuadas")
    args = []
    for k, nome in zip(livres, ACENTUADAS):
        args += ["-e", f"keycode {k} = {nome} {nome[0].upper() + nome[1:]}"]
    subprocess.run(["xmodmap", *args], env=env, check=True, timeout=20)


def start():
    if not DIST or not os.path.isfile(os.path.join(DIST, "kelmo")):
        raise Falha(f"programa não construído em {DIST!r}")
    stop(silencioso=True)
    for nome in os.listdir(E2E_DIR) if os.path.isdir(E2E_DIR) else []:
        if nome.endswith((".png", ".html")):
            os.remove(os.path.join(E2E_DIR, nome))
    shutil.rmtree(RUN, ignore_errors=True)
    for d in ("home/.config", "home/.cache", "xdg", "logs"):
        os.makedirs(os.path.join(RUN, d), exist_ok=True)
    os.chmod(os.path.join(RUN, "xdg"), 0o700)

    n = display_livre()
    estado = {"display": f":{n}", "displayNumero": n, "chave": secrets.token_hex(24), "grupos": {}}
    grava_estado(estado)
    inicia(estado, "xvfb", ["Xvfb", f":{n}", "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"])
    espera(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}"), 15, "Xvfb não abriu o display")
    env = ambiente_base(estado)
    teclado_portugues(env)

    bus = os.path.join(RUN, "xdg", "bus")
    estado["dbus"] = f"unix:path={bus}"
    grava_estado(estado)
    inicia(estado, "dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={bus}"], env=env)
    espera(lambda: os.path.exists(bus), 10, "o barramento de sessão não abriu")
    env = ambiente_base(estado)
    inicia(estado, "atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
    inicia(estado, "openbox", ["openbox", "--sm-disable"], env=env)

    pasta = os.path.join(RUN, "modulos")
    pasta_programa(pasta)
    banco = os.path.join(RUN, "kelmo.fdb")
    shutil.copyfile(DB_TEMPLATE, banco)
    log_app = os.path.join(RUN, "appserver.out")
    inicia(estado, "appserver", [os.path.join(DIST, "kelmo-appserver"), "--port", "0",
                                 "--log", os.path.join(RUN, "logs", "appserver.log"),
                                 "--database", banco, "--wallpapers", os.path.join(DIST, "wallpapers"),
                                 "--program-folder", pasta], env=env, log=log_app)
    webdb = os.path.join(RUN, "webdb")
    # The web database becomes mysqld in the foreground, in its own group like the rest.
    inicia(estado, "webdb", ["bash", os.path.join(SOURCE, "scripts/webdb.sh"), "run", webdb], env=env)
    sock = os.path.join(webdb, "mysqld.sock")

    def web_pronta():
        try:
            with open(os.path.join(RUN, "webdb.log"), errors="replace") as f:
                return "ready for connections" in f.read() and os.path.exists(sock)
        except OSError:
            return False
    espera(web_pronta, 120, "o banco web não ficou pronto")
    log_web = os.path.join(RUN, "webquery.out")
    inicia(estado, "webquery", [os.path.join(DIST, "kelmo-webquery"), "--port", "0",
                                "--log", os.path.join(RUN, "logs", "webquery.log"), "--socket", sock,
                                "--user", "kelmo_webquery", "--password-file",
                                os.path.join(webdb, "webquery.pass")], env=env, log=log_web)
    porta_app = porta_no_log(log_app, 30, "o servidor de aplicação não anunciou a porta")
    porta_web = porta_no_log(log_web, 30, "o serviço de consultas web não anunciou a porta")
    with open(os.path.join(pasta, "ServerConfiguration.con"), "w") as f:
        f.write(f"HOST=\nDATABASE={banco}\nAPPSERVER=127.0.0.1:{porta_app}\nWEBQUERY=127.0.0.1:{porta_web}\n")
    estado.update({"programa": pasta, "banco": banco, "appserver": porta_app, "webquery": porta_web})
    grava_estado(estado)
    print(f"ambiente pronto: DISPLAY={estado['display']} appserver={porta_app} webquery={porta_web}")


def stop(silencioso=False):
    estado = le_estado()
    if not estado:
        if not silencioso:
            print("nenhum ambiente registrado")
        return 0
    sobras = []
    # The shell first, the display last: nothing is left drawing on a display that is gone.
    ordem = ["kelmo"] + [g for g in estado.get("grupos", {}) if g not in ("kelmo", "xvfb")] + ["xvfb"]
    for nome in ordem:
        pgid = estado.get("grupos", {}).get(nome)
        if pgid:
            encerra_grupo(pgid)
            if membros_do_grupo(pgid):
                sobras.append(f"{nome} ({pgid})")
    n = estado.get("displayNumero")
    if n is not None and not estado.get("grupos", {}).get("xvfb") is None:
        for p in (f"/tmp/.X{n}-lock", f"/tmp/.X11-unix/X{n}"):
            if os.path.exists(p) and not any(membros_do_grupo(estado["grupos"]["xvfb"])):
                try:
                    os.remove(p)
                except OSError:
                    pass
    estado["grupos"] = {}
    grava_estado(estado)
    if sobras:
        print("processos que ficaram: " + ", ".join(sobras), file=sys.stderr)
        return 1
    if not silencioso:
        print("ambiente encerrado; nenhum processo ficou")
    return 0


if __name__ == "__main__":
    comando = sys.argv[1] if len(sys.argv) > 1 else ""
    try:
        if comando == "start":
            start()
            sys.exit(0)
        if comando == "stop":
            sys.exit(stop())
    except Falha as e:
        print(f"ambiente: {e}", file=sys.stderr)
        for nome in ("xvfb", "dbus", "atspi", "openbox", "appserver.out", "webdb", "webquery.out"):
            caminho = os.path.join(RUN, nome if "." in nome else nome + ".log")
            if os.path.exists(caminho):
                with open(caminho, errors="replace") as f:
                    print(f"--- {nome}:\n" + "".join(f.readlines()[-15:]), file=sys.stderr)
        stop(silencioso=True)
        sys.exit(1)
    print(__doc__)
    sys.exit(2)

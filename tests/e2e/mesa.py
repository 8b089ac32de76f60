"""The desk the tour works at: the shell started as a person starts it, its controls found through
the accessibility bus by role and name, acted on only with X input (xdotool), and every step
pictured for the contact sheet."""
import functools
import html
import os
import re
import subprocess
import sys
import time
import traceback
import unicodedata

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import ambiente  # noqa: E402
from ambiente import Falha, RUN, E2E_DIR  # noqa: E402

LOGIN = ("ADMIN", "Horizonte@2026")
TOASTS = ("Informativos|Novidades da versão 1.0.0|Veja o que mudou nesta versão.;"
          "Cursos|Curso ao vivo: conciliação bancária|Inscrições abertas para a turma de janeiro.")
NOME_COMPLETO = "Helena Duarte"

# Roles a person acts on: each needs a name a screen reader can say.
PAPEIS_CONTROLE = {
    "push button", "toggle button", "check box", "radio button", "combo box", "menu item",
    "check menu item", "radio menu item", "page tab", "link", "slider", "spin button", "password text",
    "list item", "button",
}


def normaliza(texto):
    return " ".join((texto or "").split())


def sem_acento(texto):
    return "".join(c for c in unicodedata.normalize("NFD", texto) if unicodedata.category(c) != "Mn")


class Mesa:
    def __init__(self, teste):
        self.teste = teste
        self.estado = ambiente.le_estado()
        if not self.estado or not self.estado.get("programa"):
            raise Falha("o ambiente não foi iniciado (ambiente.py start)")
        self.env = ambiente.ambiente_base(self.estado)
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME",
                                                     "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME")})
        self.ultima_foto = None
        self.sem_nome = {}
        self.etapa = "início"
        self.mouse_usado = False

    # --- the shell as a process ---

    @property
    def log_kelmo(self):
        return os.path.join(RUN, "kelmo.log")

    @property
    def arquivo_rc(self):
        return os.path.join(RUN, "kelmo.rc")

    def pid_grupo(self):
        return self.estado.get("grupos", {}).get("kelmo")

    def pid_kelmo(self):
        pgid = self.pid_grupo()
        if not pgid:
            return None
        for pid in ambiente.membros_do_grupo(pgid):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == "kelmo":
                        return pid
            except OSError:
                pass
        return None

    def kelmo_rodando(self):
        return self.pid_kelmo() is not None

    def inicia_kelmo(self):
        """The shell as a person starts it: no automatic login, no scripted boxes."""
        self.encerra_kelmo()
        if os.path.exists(self.arquivo_rc):
            os.remove(self.arquivo_rc)
        env = dict(self.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "KELMO_PROGRAM_DIR": self.estado["programa"], "QT_ACCESSIBILITY": "1",
                    # Two toasts of two types at once, beside the demo's own (which come on the
                    # two-minute poll, too late for a tour of a few minutes).
                    "KELMO_NOTIFICACOES": TOASTS})
        kelmo = os.path.join(ambiente.DIST, "kelmo")
        # The wrapper keeps the exit code; both are one process group for the clean-up.
        ambiente.inicia(self.estado, "kelmo",
                        ["/bin/sh", "-c", 'rc=0; "$0" || rc=$?; echo "$rc" > "$1.tmp"; mv "$1.tmp" "$1"',
                         kelmo, self.arquivo_rc], env=env, log=self.log_kelmo)
        self.espera(self.kelmo_rodando, 10, "o kelmo não iniciou")

    def encerra_kelmo(self):
        pgid = self.pid_grupo()
        if pgid:
            ambiente.encerra_grupo(pgid)

    def codigo_saida(self):
        try:
            with open(self.arquivo_rc) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def saida_kelmo(self, linhas=40):
        try:
            with open(self.log_kelmo, errors="replace") as f:
                return "".join(f.readlines()[-linhas:])
        except OSError:
            return "(sem saída)"

    # --- waiting ---

    def espera(self, condicao, segundos, oque):
        fim = time.monotonic() + segundos
        while True:
            try:
                valor = condicao()
            except Falha:
                raise
            except Exception:  # an object that went away while it was read
                valor = None
            if valor:
                return valor
            if self.pid_grupo() and not self.kelmo_rodando() and condicao != self.kelmo_rodando \
                    and self.codigo_saida() is not None and not getattr(self, "saida_esperada", False):
                raise Falha(f"{oque}: o kelmo terminou (código {self.codigo_saida()})")
            if time.monotonic() > fim:
                raise Falha(f"{oque} (prazo de {segundos} s)")
            time.sleep(0.15)

    # --- the accessibility tree ---

    def app(self):
        pid = self.pid_kelmo()
        if not pid:
            return None
        desk = Atspi.get_desktop(0)
        for i in range(desk.get_child_count()):
            a = desk.get_child_at_index(i)
            try:
                if a is not None and a.get_process_id() == pid:
                    return a
            except Exception:
                continue
        return None

    @staticmethod
    def mostrando(a):
        try:
            return a.get_state_set().contains(Atspi.StateType.SHOWING)
        except Exception:
            return False

    def percorre(self, raiz=None, todos=False):
        """Every showing object (with its path of roles), depth first."""
        raiz = raiz or self.app()
        if raiz is None:
            return
        pilha = [(raiz, ())]
        while pilha:
            a, caminho = pilha.pop()
            try:
                n = a.get_child_count()
            except Exception:
                continue
            filhos = []
            for i in range(n):
                try:
                    c = a.get_child_at_index(i)
                except Exception:
                    c = None
                if c is None:
                    continue
                if todos or self.mostrando(c):
                    filhos.append(c)
            try:
                papel = a.get_role_name() if a is not raiz else "application"
            except Exception:  # gone while the tree was read
                continue
            for c in reversed(filhos):
                pilha.append((c, caminho + (papel,)))
            if a is not raiz:
                yield a, caminho

    def acha_todos(self, papel=None, nome=None, raiz=None, contem=False):
        achados = []
        for a, _ in self.percorre(raiz):
            try:
                if papel and a.get_role_name() not in (papel if isinstance(papel, (set, tuple)) else (papel,)):
                    continue
                n = normaliza(a.get_name())
            except Exception:
                continue
            if nome is None:
                ok = True
            elif hasattr(nome, "search"):
                ok = bool(nome.search(n))
            elif contem:
                ok = normaliza(nome) in n
            else:
                ok = n == normaliza(nome)
            if ok:
                achados.append(a)
        return achados

    def acha(self, papel, nome, segundos=15, raiz=None, contem=False):
        oque = f"{papel or 'controle'} \"{nome if not hasattr(nome, 'pattern') else nome.pattern}\" não apareceu"
        return self.espera(lambda: (self.acha_todos(papel, nome, raiz, contem) or [None])[0], segundos, oque)

    def some(self, papel, nome, segundos=15, contem=False):
        self.espera(lambda: not self.acha_todos(papel, nome, contem=contem), segundos,
                    f"{papel} \"{nome}\" não fechou")

    def janelas(self, visiveis=False):
        """The showing top-level windows of the shell: (role, name, object); with visiveis, also
        those shown without taking the focus (toasts), which the bus marks visible only."""
        app = self.app()
        out = []
        if app is None:
            return out
        for i in range(app.get_child_count()):
            try:
                c = app.get_child_at_index(i)
                if c is None:
                    continue
                estados = c.get_state_set()
                # A window shown without taking the focus (a toast) is visible without "showing".
                if estados.contains(Atspi.StateType.SHOWING) or (
                        visiveis and estados.contains(Atspi.StateType.VISIBLE)):
                    r = c.get_extents(Atspi.CoordType.SCREEN)
                    if r.width > 0 and r.height > 0:
                        out.append((c.get_role_name(), normaliza(c.get_name()), c))
            except Exception:
                continue
        return out

    def confere_nomes(self):
        """Controls on screen that a screen reader could not name; kept for the end of the step."""
        for a, caminho in self.percorre():
            try:
                papel = a.get_role_name()
                if normaliza(a.get_name()):
                    continue
                if papel not in PAPEIS_CONTROLE and not (
                        papel == "text" and a.get_state_set().contains(Atspi.StateType.EDITABLE)):
                    continue
                r = a.get_extents(Atspi.CoordType.SCREEN)
                if r.width <= 0 or r.height <= 0:
                    continue
                desc = normaliza(a.get_description())
            except Exception:
                continue
            chave = f"{papel} em {' > '.join(caminho[-3:])}" + (f" (descrição: \"{desc}\")" if desc else "") \
                + f" em {r.x},{r.y} {r.width}x{r.height}"
            self.sem_nome.setdefault(chave, self.etapa)

    # --- acting as a person ---

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)
        if r.returncode:
            raise Falha(f"xdotool {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def centro(self, a):
        r = a.get_extents(Atspi.CoordType.SCREEN)
        if r.width <= 0 or r.height <= 0:
            raise Falha(f"\"{normaliza(a.get_name())}\" não tem área na tela")
        return r.x + r.width // 2, r.y + r.height // 2

    def clica(self, a, botao=1, duplo=False):
        self.mouse_usado = True
        x, y = self.centro(a)
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.05)
        self.xdotool("click", *(["--repeat", "2", "--delay", "80"] if duplo else []), str(botao))

    def clica_em(self, x, y):
        self.mouse_usado = True
        self.xdotool("mousemove", str(x), str(y))
        self.xdotool("click", "1")

    def tecla(self, *teclas):
        for t in teclas:
            self.xdotool("key", "--delay", "40", t)
            time.sleep(0.08)

    def acorde(self, *modificadores):
        """Modifiers pressed together and let go, nothing else (the shell's chords)."""
        for m in modificadores:
            self.xdotool("keydown", m)
            time.sleep(0.05)
        for m in reversed(modificadores):
            self.xdotool("keyup", m)
            time.sleep(0.05)

    def digita(self, texto):
        self.xdotool("type", "--delay", "60", texto)

    # --- pictures ---

    def foto(self, rotulo):
        os.makedirs(E2E_DIR, exist_ok=True)
        ordem = os.environ.get("KELMO_E2E_ORDEM", "00")
        n = 1 + sum(1 for f in os.listdir(E2E_DIR) if f.startswith(f"{ordem}-") and f.endswith(".png"))
        nome = f"{ordem}-{n:02d}-{self.teste}-{re.sub(r'[^a-z0-9]+', '-', sem_acento(rotulo.lower())).strip('-')}.png"
        caminho = os.path.join(E2E_DIR, nome)
        r = subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", caminho],
                           env=self.env, capture_output=True, text=True, timeout=30)
        if r.returncode:
            raise Falha(f"screenshot falhou: {r.stderr.strip()}")
        self.ultima_foto = caminho
        folha_de_contato()
        return caminho

    # --- the session ---

    def login_visivel(self):
        return self.acha_todos("dialog", re.compile(r"Acesso ao sistema"))

    def faz_login(self, so_teclado=False):
        """Types user and password into the login window as a person does."""
        self.etapa = "janela de login"
        dlg = self.acha("dialog", re.compile(r"Acesso ao sistema"), 60)
        usuario = self.acha("text", "Usuário:", 10, raiz=dlg)
        senha = self.acha("password text", "Senha:", 10, raiz=dlg)
        self.confere_nomes()
        if so_teclado:
            # The login opens with the user field focused.
            self.espera(lambda: usuario.get_state_set().contains(Atspi.StateType.FOCUSED), 10,
                        "o campo do usuário não recebeu o foco")
            self.digita(LOGIN[0])
            self.tecla("Tab")
            self.digita(LOGIN[1])
        else:
            self.clica(usuario)
            self.digita(LOGIN[0])
            self.clica(senha)
            self.digita(LOGIN[1])
        self.espera(lambda: usuario.get_text(0, -1) if hasattr(usuario, "get_text") else True, 5,
                    "o usuário digitado não chegou ao campo")
        self.foto("login preenchido")
        if so_teclado:
            self.tecla("Return")
        else:
            self.clica(self.acha("push button", "OK", 5, raiz=dlg))
        self.etapa = "janela principal após o login"
        self.espera(lambda: not self.login_visivel(), 30, "a janela de login não fechou")

    def janela_principal(self, segundos=40):
        return self.espera(self._principal, segundos, "a janela principal não apareceu")

    def _principal(self):
        for papel, nome, a in self.janelas():
            if papel != "frame":
                continue
            for i in range(a.get_child_count()):
                c = a.get_child_at_index(i)
                if c is not None and c.get_role_name() == "status bar":
                    return a
        return None

    def barra_status_com(self, texto):
        for sb in self.acha_todos("status bar"):
            for lb in self.acha_todos(None, None, raiz=sb):
                if texto in normaliza(lb.get_name()):
                    return lb
        return None

    def sessao_pronta(self, segundos=60):
        """Main window up with the user in the status bar."""
        self.janela_principal(segundos)
        return self.espera(lambda: self.barra_status_com(LOGIN[0]), segundos, "o usuário não apareceu na barra de status")

    def garante_sessao(self):
        """Each path starts at the desktop of a logged-in session. A popup a previous path left is
        closed with Esc; a shell left dead, at the login or with a box that Esc does not close is
        started again, and says so."""
        problema = None
        if not self.kelmo_rodando():
            problema = "o kelmo não estava rodando"
        elif self.login_visivel():
            problema = "a janela de login estava aberta"
        else:
            for _ in range(3):
                extras = self.janelas_extras()
                if not extras:
                    break
                self.tecla("Escape")
                time.sleep(0.8)
            extras = self.janelas_extras()
            if extras:
                problema = f"janelas abertas de outro caminho: {extras}"
        if problema:
            print(f"[{self.teste}] {problema}: kelmo reiniciado", file=sys.stderr)
            self.inicia_kelmo()
            self.faz_login()
        self.sessao_pronta()

    def janelas_extras(self):
        principal = self._principal()
        return [(p, n) for p, n, a in self.janelas() if a != principal and n != "Notificação"]

    def fecha_telas(self):
        """Closes the open screens as a person does: the close button at the right of the title bar
        (drawn by the screen's frame, not an object of its own on the bus)."""
        for _ in range(10):
            telas = self.telas_abertas()
            if not telas:
                return
            r = telas[0].get_extents(Atspi.CoordType.SCREEN)
            self.clica_em(r.x + r.width - 16, r.y + 11)
            try:
                self.espera(lambda: len(self.telas_abertas()) < len(telas), 5, "")
            except Falha:
                pass
        raise Falha(f"as telas não fecharam: {[normaliza(t.get_name()) for t in self.telas_abertas()]}")

    def area_de_trabalho(self):
        principal = self._principal()
        if principal is None:
            return None
        for i in range(principal.get_child_count()):
            c = principal.get_child_at_index(i)
            if c is not None and c.get_role_name() == "layered pane":
                return c
        return None

    def telas_abertas(self):
        """The screens (MDI windows) showing on the desktop."""
        area = self.area_de_trabalho()
        if area is None:
            return []
        telas = []
        for i in range(area.get_child_count()):
            c = area.get_child_at_index(i)
            if c is not None and c.get_role_name() in ("frame", "internal frame") and self.mostrando(c):
                telas.append(c)
        return telas

    def modulo_atual(self):
        """The name on the module button of the tool bar."""
        for b in self.acha_todos(("push button", "toggle button"), re.compile(r"^Sistemas contábeis|^(FOLHA|FISCAL|CONT|FINAN|PATRIM|LALUR|TAREFAS|ORÇAMENTO|PROTOCOLOS|PONTO|IMPOSTOS|BI)")):
            return normaliza(b.get_name())
        return None


# --- contrast (WCAG 2) ---

def luminancia(rgb):
    def canal(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (canal(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def razao_contraste(a, b):
    la, lb = luminancia(a), luminancia(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def pixels(png, x, y, w, h):
    r = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                       capture_output=True, timeout=30)
    if r.returncode:
        raise Falha(f"recorte de {png} falhou: {r.stderr.decode(errors='replace')}")
    d = r.stdout
    return [tuple(d[i:i + 3]) for i in range(0, len(d) - 2, 3)]


def contraste_do_texto(png, x, y, w, h, fora=()):
    """The text's ink against what lies right under it, for texts over a picture (a gradient, rings):
    each row's background is that row's most frequent colour, and the ink is the colour of at least
    3 pixels that stands out most from its row. Boxes in `fora` (pictures beside the text) are left
    out. None when nothing differs from the background."""
    from collections import Counter
    r = subprocess.run(["convert", png, "-format", "%w %h", "info:"], capture_output=True, text=True, timeout=30)
    largura, altura = (int(v) for v in r.stdout.split())
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(largura, x + w), min(altura, y + h)
    if x1 - x0 < 2 or y1 - y0 < 2:
        return None
    px = pixels(png, x0, y0, x1 - x0, y1 - y0)
    W = x1 - x0

    def coberto(px_, py_):
        return any(X <= px_ < X + L and Y <= py_ < Y + A for X, Y, L, A in fora)
    contagem = Counter()
    for j in range(y1 - y0):
        linha = [px[j * W + i] for i in range(W) if not coberto(x0 + i, y0 + j)]
        if not linha:
            continue
        fundo = Counter(linha).most_common(1)[0][0]
        for c in linha:
            if c != fundo:
                contagem[(c, fundo)] += 1
    if not contagem:
        return None
    # The ink: the strongest contrast that at least 3 pixels reach (a stray pixel is no text).
    pares = sorted(contagem.items(), key=lambda kv: razao_contraste(*kv[0]), reverse=True)
    acumulado = 0
    for (tinta, fundo), n in pares:
        acumulado += n
        if acumulado >= 3:
            return fundo, tinta, razao_contraste(tinta, fundo)
    (tinta, fundo), _ = pares[-1]
    return fundo, tinta, razao_contraste(tinta, fundo)


# --- contact sheet ---

def folha_de_contato():
    fotos = sorted(f for f in os.listdir(E2E_DIR) if f.endswith(".png"))
    linhas = []
    for f in fotos:
        legenda = html.escape(f[:-4])
        linhas.append(f'<figure><a href="{html.escape(f)}"><img src="{html.escape(f)}" width="480"></a>'
                      f"<figcaption>{legenda}</figcaption></figure>")
    with open(os.path.join(E2E_DIR, "index.html.tmp"), "w") as out:
        out.write("<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Percurso do Kelmo</title>"
                  "<style>body{font-family:sans-serif}figure{display:inline-block;margin:6px;vertical-align:top}"
                  "figcaption{font-size:12px;max-width:480px}</style></head><body>\n<h1>Percurso do Kelmo</h1>\n"
                  + "\n".join(linhas) + "\n</body></html>\n")
    os.replace(os.path.join(E2E_DIR, "index.html.tmp"), os.path.join(E2E_DIR, "index.html"))


# --- one path of the tour as a test ---

def caminho(funcao):
    """Runs one path; on failure prints the step, the last screenshot and the shell's output."""
    @functools.wraps(funcao)
    def roda():
        nome = funcao.__name__
        mesa = None
        inicio = time.monotonic()
        try:
            mesa = Mesa(nome)
            funcao(mesa)
            mesa.etapa = "fim do caminho"
            if mesa.sem_nome:
                raise Falha("controles sem nome acessível:\n  " + "\n  ".join(
                    f"{k} (etapa: {v})" for k, v in sorted(mesa.sem_nome.items())))
            print(f"[{nome}] ok em {time.monotonic() - inicio:.1f} s; última foto: {mesa.ultima_foto}")
            return 0
        except Exception as e:
            etapa = mesa.etapa if mesa else "início"
            msg = str(e) if isinstance(e, Falha) else traceback.format_exc()
            print(f"[{nome}] FALHOU na etapa \"{etapa}\": {msg}", file=sys.stderr)
            if mesa:
                try:
                    mesa.foto(f"falha {etapa}")
                except Exception as f:
                    print(f"(sem foto da falha: {f})", file=sys.stderr)
                print(f"última foto: {mesa.ultima_foto}", file=sys.stderr)
                if mesa.sem_nome and isinstance(e, Falha) and not str(e).startswith("controles sem nome"):
                    print("controles sem nome acessível vistos:\n  " + "\n  ".join(
                        f"{k} (etapa: {v})" for k, v in sorted(mesa.sem_nome.items())), file=sys.stderr)
                print("--- saída do kelmo:\n" + mesa.saida_kelmo(), file=sys.stderr)
            return 1
    return roda


def mostra_arvore(mesa, saida=sys.stdout):
    """The showing tree of the shell, for whoever writes a new path."""
    for a, caminho in mesa.percorre():
        try:
            r = a.get_extents(Atspi.CoordType.SCREEN)
            print(f"{'  ' * len(caminho)}{a.get_role_name()} {normaliza(a.get_name())!r} "
                  f"[{normaliza(a.get_description())!r}] {r.x},{r.y} {r.width}x{r.height}", file=saida)
        except Exception as e:
            print(f"{'  ' * len(caminho)}? {e}", file=saida)

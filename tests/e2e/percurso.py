#!/usr/bin/python3
"""The tour of the shell, one path per test: percurso.py <path>. Every control is found by role
and accessible name on the accessibility bus; every action is X input."""
import glob
import os
import re
import sys
import time

from mesa import (LOGIN, Atspi, Falha, caminho, contraste_do_texto, normaliza, pixels, sem_acento)

FAQ = re.compile(r"^FAQ \d+ - ")


def acha_botao(m, nome, segundos=15, raiz=None):
    """A button by its accessible name. One without a name is still found by its tool tip, so the
    path goes on to the behaviour behind it; the missing name fails the path at its end."""
    papeis = ("push button", "toggle button")
    def procura():
        achados = m.acha_todos(papeis, nome, raiz)
        if achados:
            return achados[0]
        for b in m.acha_todos(papeis, "", raiz):
            desc = normaliza(b.get_description())
            if desc and (nome.search(desc) if hasattr(nome, "search") else desc == normaliza(nome)):
                m.confere_nomes()
                return b
        return None
    rotulo = nome.pattern if hasattr(nome, "pattern") else nome
    return m.espera(procura, segundos, f"botão \"{rotulo}\" não apareceu")


def nova_janela(m, antes, segundos=15, oque="nenhuma janela nova abriu"):
    """A top-level window of the shell that was not showing before."""
    def procura():
        for papel, nome, a in m.janelas():
            if all(a != b for b in antes):
                return a
        return None
    return m.espera(procura, segundos, oque)


def objetos_das_janelas(m):
    return [a for _, _, a in m.janelas()]


def menus_da_barra(m):
    """The module in use, as the main window's title names it ("Kelmo CONTÁBIL - ...")."""
    principal = m._principal()
    return normaliza(principal.get_name()).split(" - ")[0] if principal else None


def tela_aberta(m, titulo, segundos=20):
    """A screen on the desktop whose caption starts with titulo."""
    def procura():
        for t in m.telas_abertas():
            if normaliza(t.get_name()).startswith(titulo):
                return t
        return None
    return m.espera(procura, segundos, f"a tela \"{titulo}\" não abriu")


def primeira_janela_de_pesquisa(m, antes):
    m.acorde("ctrl", "shift")
    return nova_janela(m, antes, 10, "Ctrl+Shift não abriu a pesquisa de telas")


def campo_de_pesquisa(m, janela):
    """The search field by its name; without one, the field that has the focus (and the path fails
    at its end for the missing name)."""
    def procura():
        achados = m.acha_todos("text", "Digite aqui para pesquisar...", janela)
        if achados:
            return achados[0]
        for t in m.acha_todos("text", "", janela):
            if t.get_state_set().contains(Atspi.StateType.FOCUSED):
                m.confere_nomes()
                return t
        return None
    return m.espera(procura, 10, "o campo \"Digite aqui para pesquisar...\" não apareceu")


def todos_os_modulos(m, janela):
    """The popup starts on the current module; its module list leads back to every module ("voltar", Ctrl+Z)."""
    m.espera(lambda: m.acha_todos("list item", "voltar", raiz=janela), 10,
             "a lista de módulos não ofereceu \"voltar\"")
    m.tecla("Down", "Right")
    m.espera(lambda: any(i.get_state_set().contains(Atspi.StateType.SELECTED)
                         for i in m.acha_todos("list item", "voltar", raiz=janela)), 5,
             "Down e Right não levaram a \"voltar\" na lista de módulos")
    m.tecla("ctrl+z")
    m.espera(lambda: not m.acha_todos("list item", "voltar", raiz=janela), 10,
             "Ctrl+Z em \"voltar\" não abriu a pesquisa a todos os módulos")


def resultados(m, janela, texto):
    alvo = sem_acento(texto).lower()
    return [i for i in m.acha_todos("list item", None, raiz=janela)
            if alvo in sem_acento(normaliza(i.get_name())).lower()]


@caminho
def primeiro_acesso(m):
    m.etapa = "início do kelmo"
    m.inicia_kelmo()
    m.faz_login()
    m.etapa = "janela principal"
    m.sessao_pronta()
    usuario = m.barra_status_com(LOGIN[0])
    foto = m.foto("janela principal")
    m.confere_nomes()
    m.etapa = "banner na área de trabalho"
    # A picture over the desktop, not a flat colour.
    area = m.acha("layered pane", None, 10, raiz=m._principal())
    r = area.get_extents(Atspi.CoordType.SCREEN)
    cores = set(pixels(foto, r.x + 10, r.y + 10, max(1, r.width - 20), max(1, r.height - 20))[::7])
    if len(cores) < 50:
        raise Falha(f"a área de trabalho não mostra o banner ({len(cores)} cores)")
    m.etapa = "links de FAQ"
    faqs = m.espera(lambda: (lambda f: f if len(f) == 4 else None)(m.acha_todos("label", FAQ)), 10,
                    "os quatro links de FAQ não apareceram na área de trabalho")
    print(f"FAQs: {[normaliza(f.get_name()) for f in faqs]}; barra de status: {normaliza(usuario.get_name())}")
    m.foto("janela principal com FAQs")
    m.confere_nomes()


@caminho
def pesquisa(m):
    m.garante_sessao()
    m.fecha_telas()
    menus_antes = menus_da_barra(m)
    antes = objetos_das_janelas(m)
    m.etapa = "Ctrl+Shift abre a pesquisa"
    janela = primeira_janela_de_pesquisa(m, antes)
    campo = campo_de_pesquisa(m, janela)
    m.etapa = "texto com acento"
    m.digita("Férias")
    todos_os_modulos(m, janela)
    m.espera(lambda: resultados(m, janela, "Férias"), 10, "\"Férias\" não trouxe \"Férias...\"")
    m.foto("pesquisa com acento")
    m.confere_nomes()
    m.etapa = "Esc fecha a pesquisa"
    m.tecla("Escape")  # from the module list, the first Esc goes back to the text
    m.espera(lambda: campo.get_state_set().contains(Atspi.StateType.FOCUSED), 5,
             "Esc não devolveu o foco ao campo de pesquisa")
    m.tecla("Escape")
    m.espera(lambda: not m.mostrando(janela), 10, "Esc não fechou a pesquisa")
    m.etapa = "texto sem acento"
    janela = primeira_janela_de_pesquisa(m, antes)
    campo = campo_de_pesquisa(m, janela)
    m.digita("ferias")
    m.espera(lambda: normaliza(campo.get_text(0, -1)) == "ferias", 5, "o texto digitado não chegou ao campo")
    todos_os_modulos(m, janela)
    achados = m.espera(lambda: resultados(m, janela, "Férias"), 10, "\"ferias\" (sem acento) não trouxe \"Férias...\"")
    m.foto("pesquisa sem acento")
    m.etapa = "setas e Enter"
    m.tecla("Left")  # from the module list back to the results
    m.tecla("Down")
    alvo = None
    for _ in range(12):
        focado = [i for i in m.acha_todos("list item", None, raiz=janela)
                  if i.get_state_set().contains(Atspi.StateType.SELECTED)]
        if focado and normaliza(focado[0].get_name()).startswith("Férias") and \
                "coletivas" not in normaliza(focado[0].get_name()):
            alvo = focado[0]
            break
        m.tecla("Down")
    if alvo is None:
        raise Falha(f"as setas não chegaram a \"Férias\" entre {[normaliza(a.get_name()) for a in achados]}")
    m.tecla("Return")
    m.etapa = "tela de outro módulo"
    m.espera(lambda: None if responde_caixa_do_modulo(m, janela) else next(
        (t for t in m.telas_abertas() if normaliza(t.get_name()).startswith("Férias")), None),
        30, "a tela \"Férias\" não abriu")
    m.espera(lambda: menus_da_barra(m) != menus_antes, 20, "o módulo não mudou para abrir \"Férias\"")
    m.espera(lambda: not m.mostrando(janela), 10, "a pesquisa ficou aberta depois de abrir a tela")
    m.foto("ferias aberta na folha")
    m.confere_nomes()
    m.fecha_telas()
    m.etapa = "volta ao módulo inicial"  # the next paths start where this one did
    seletor_ = abre_seletor(m, objetos_das_janelas(m), "acorde")
    escolhe_modulo(m, seletor_, menus_antes.split()[-1].upper()[:4], menus_antes)
    m.fecha_telas()


def abre_seletor(m, antes, como):
    if como == "acorde":
        m.acorde("ctrl", "alt")
    else:
        m.tecla("Escape")
    return nova_janela(m, antes, 10, f"{'Ctrl+Alt' if como == 'acorde' else 'Esc na área de trabalho'} não abriu o seletor de módulos")


def espera_troca(m, seletor_, menus_antes, oque, igual=False):
    """Waits for the module switch; a box the new module shows on opening is read, pictured and
    answered with its first button, as a person would."""
    def pronto():
        if not m.mostrando(seletor_) and (menus_da_barra(m) == menus_antes) == igual:
            return True
        responde_caixa_do_modulo(m, seletor_)
        return False
    m.espera(pronto, 30, oque)


def responde_caixa_do_modulo(m, exceto=None):
    """A box a module shows as it loads is read, pictured and answered with its last button."""
    for p, n, a in m.janelas():
        if p in ("dialog", "alert") and a != exceto:
            textos = [normaliza(x.get_name()) for x in m.acha_todos("label", None, raiz=a)]
            botoes = m.acha_todos("push button", None, raiz=a)
            if botoes:
                print(f"caixa ao trocar de módulo: {textos}")
                m.foto("caixa do modulo")
                m.clica(botoes[-1])
                return True
    return False


def ladrilhos(m, janela):
    return [a for a in m.acha_todos(None, None, raiz=janela)
            if a.get_role_name() in ("list item", "table cell", "push button", "menu item", "icon")]


def ladrilho_selecionado(m, janela):
    for a in ladrilhos(m, janela):
        s = a.get_state_set()
        if s.contains(Atspi.StateType.SELECTED) or s.contains(Atspi.StateType.FOCUSED):
            return normaliza(a.get_name())
    return None


@caminho
def seletor(m):
    m.garante_sessao()
    m.fecha_telas()
    menus_antes = menus_da_barra(m)
    antes = objetos_das_janelas(m)
    m.etapa = "Ctrl+Alt abre o seletor"
    modulo_inicial = menus_da_barra(m).split()[-1].upper()[:4]  # "Kelmo CONTÁBIL" -> "CONT"
    janela = abre_seletor(m, antes, "acorde")
    try:
        m.espera(lambda: [a for a in ladrilhos(m, janela) if normaliza(a.get_name())], 5, "")
    except Falha:
        # The keys still work on a grid the bus cannot see; the missing names fail the path.
        m.sem_nome.setdefault("módulos do seletor (nenhum exposto com nome)", m.etapa)
    inicial = ladrilho_selecionado(m, janela)
    m.foto("seletor aberto")
    m.confere_nomes()
    m.etapa = "setas mudam o módulo escolhido"
    # The exit tile ends the shell without a question while the selector shows: a person moves on past it.
    def anda():
        antes = ladrilho_selecionado(m, janela)
        m.tecla("Right")
        if antes is None:
            return None
        return m.espera(lambda: (lambda a: a if a not in (None, antes) else None)(ladrilho_selecionado(m, janela)),
                        5, f"as setas não mudaram o módulo escolhido (era {antes!r})")
    escolhido = anda()
    if escolhido and escolhido.upper() == "SAIR":
        escolhido = anda()
    m.foto(f"seletor em {escolhido or 'outro modulo'}")
    m.etapa = "Enter troca o módulo"
    m.tecla("Return")
    espera_troca(m, janela, menus_antes, f"Enter não trocou o módulo para {escolhido}")
    m.foto(f"modulo {escolhido}")
    m.etapa = "Esc na área de trabalho abre o seletor"
    principal = m._principal()
    m.espera(lambda: principal.get_state_set().contains(Atspi.StateType.ACTIVE), 10, "a janela principal não está ativa")
    janela = abre_seletor(m, objetos_das_janelas(m), "esc")
    m.foto("seletor pelo esc")
    m.confere_nomes()
    m.etapa = "volta ao módulo inicial"
    escolhe_modulo(m, janela, modulo_inicial, menus_antes)


def escolhe_modulo(m, janela, modulo, menus_antes):
    """In the open selector, Right until the tile of the module whose name starts with modulo, then
    Enter; waits for the switch back to the menus of menus_antes."""
    for _ in range(16):
        atual = ladrilho_selecionado(m, janela)
        if (atual or "").upper().startswith(modulo):
            break
        m.tecla("Right")
        m.espera(lambda: ladrilho_selecionado(m, janela) != atual, 5, f"Right não mudou o módulo escolhido (era {atual!r})")
    else:
        raise Falha(f"as setas não chegaram ao módulo {modulo} (está em {ladrilho_selecionado(m, janela)!r})")
    m.tecla("Return")
    espera_troca(m, janela, menus_antes, f"o seletor não voltou ao módulo {modulo}", igual=True)


def menu_do_botao(m, botao, segundos=10, oque="a lista suspensa não abriu"):
    """A tool button's drop-down: the bus shows it as the button's own child, or as a window of its
    own that carries the button's name."""
    nome = normaliza(botao.get_name())

    def achado():
        filhos = m.acha_todos("popup menu", None, raiz=botao)
        if filhos:
            return filhos[0]
        for _, n, janela in m.janelas(visiveis=True):
            if normaliza(n) == nome:
                menus = [janela] if janela.get_role_name() == "popup menu" else \
                    m.acha_todos("popup menu", None, raiz=janela)
                if menus and m.acha_todos("menu item", None, raiz=menus[0]):
                    return menus[0]
        return None
    return m.espera(achado, segundos, oque)


def abre_menu(m, titulo, item):
    """A menu of the menu bar, then one of its entries, both clicked."""
    topo = m.acha("menu item", titulo, 10, raiz=m._principal())
    m.clica(topo)
    menu = m.espera(lambda: (m.acha_todos("popup menu", None, raiz=topo) or [None])[0], 10,
                    f"o menu \"{titulo}\" não abriu")
    entrada = m.acha("menu item", item, 10, raiz=menu)
    return topo, menu, entrada


@caminho
def notificacoes(m):
    m.garante_sessao()
    m.fecha_telas()
    m.etapa = "botão de notificações"
    botao = acha_botao(m, re.compile(r"^Notificações"))
    m.clica(botao)
    m.etapa = "lista suspensa de notificações"
    menu = menu_do_botao(m, botao, 10, "um clique no botão de notificações não abriu a lista")
    entradas = m.espera(lambda: [e for e in m.acha_todos("menu item", None, raiz=menu) if normaliza(e.get_name())],
                        10, "a lista de notificações está vazia")
    m.foto("lista de notificacoes")
    m.confere_nomes()
    m.etapa = "um clique na entrada abre a tela"
    entrada = entradas[0]
    nome = normaliza(entrada.get_name())
    telas_antes = len(m.telas_abertas())
    janelas_antes = objetos_das_janelas(m)
    m.clica(entrada)
    m.espera(lambda: len(m.telas_abertas()) > telas_antes or
             [a for a in objetos_das_janelas(m) if all(a != b for b in janelas_antes)],
             20, f"a entrada \"{nome}\" não abriu sua tela")
    m.foto(f"tela de {nome}")
    m.confere_nomes()
    m.fecha_telas()


def abre_pela_pesquisa(m, texto, titulo):
    antes = objetos_das_janelas(m)
    janela = primeira_janela_de_pesquisa(m, antes)
    campo_de_pesquisa(m, janela)
    m.digita(texto)
    m.espera(lambda: resultados(m, janela, titulo), 10, f"\"{texto}\" não trouxe \"{titulo}\"")
    m.tecla("Down")
    m.tecla("Return")
    return tela_aberta(m, titulo, 30)


def popup_favoritos(m, antes):
    m.clica(acha_botao(m, re.compile(r"^Favoritos")))
    return nova_janela(m, antes, 10, "o botão de favoritos não abriu a lista")


def marca_favorito(m, tela, acao):
    """Adds or removes the screen as a person finds the choice: the screen's own button, or the
    search row's context menu ("Adicionar aos favoritos" / "Remover dos favoritos")."""
    no_botao = tela is not None and m.acha_todos(("push button", "toggle button", "check box"), acao, raiz=tela)
    if no_botao:
        m.clica(no_botao[0])
        return
    janela = primeira_janela_de_pesquisa(m, objetos_das_janelas(m))
    campo_de_pesquisa(m, janela)
    m.digita("plano")
    linha = m.espera(lambda: (resultados(m, janela, "Plano de contas") or [None])[0], 10,
                     "\"plano\" não trouxe \"Plano de contas\"")
    m.clica(linha, botao=3)
    item = m.acha("menu item", acao, 10)
    m.foto(acao)
    m.confere_nomes()
    m.clica(item)
    if m.mostrando(janela):
        m.tecla("Escape")
        m.espera(lambda: not m.mostrando(janela), 10, "Esc não fechou a pesquisa")


@caminho
def favoritos(m):
    m.garante_sessao()
    m.fecha_telas()
    m.etapa = "abre uma tela"
    tela = abre_pela_pesquisa(m, "plano", "Plano de contas")
    m.etapa = "adiciona aos favoritos"
    marca_favorito(m, tela, "Adicionar aos favoritos")
    m.foto("plano de contas favorito")
    m.confere_nomes()
    m.fecha_telas()
    m.etapa = "troca de módulo antes de abrir pelo favorito"
    menus_contabil = menus_da_barra(m)
    janela = abre_seletor(m, objetos_das_janelas(m), "acorde")
    m.tecla("Left")
    m.tecla("Return")
    espera_troca(m, janela, menus_contabil, "o seletor não trocou de módulo")
    m.etapa = "favorito na lista"
    lista = popup_favoritos(m, objetos_das_janelas(m))
    item = m.acha("list item", re.compile(r"^Plano de contas"), 10, raiz=lista)
    m.foto("lista de favoritos")
    m.confere_nomes()
    m.etapa = "abre pelo favorito"
    m.clica(item, duplo=True)
    tela = tela_aberta(m, "Plano de contas", 30)
    m.espera(lambda: menus_da_barra(m) == menus_contabil, 20, "abrir o favorito não voltou ao módulo contábil")
    m.foto("plano de contas pelo favorito")
    if m.mostrando(lista):
        m.tecla("Escape")
    m.etapa = "remove dos favoritos"
    marca_favorito(m, tela, "Remover dos favoritos")
    m.fecha_telas()
    lista = popup_favoritos(m, objetos_das_janelas(m))
    m.espera(lambda: m.mostrando(lista) and not m.acha_todos("list item", re.compile(r"^Plano de contas"), raiz=lista),
             10, "o favorito removido continua na lista")
    m.foto("favorito removido")
    m.confere_nomes()
    m.tecla("Escape")


def toasts_visiveis(m):
    """Toast windows: named so, or holding the toast's "..." and "X" buttons."""
    out = []
    for p, n, a in m.janelas(visiveis=True):
        if a == m._principal() or n == "Offscreen":
            continue
        if n == "Notificação" or m.acha_todos(("push button",), re.compile(r"^(\.\.\.|X|Fechar notificação)$"), raiz=a):
            out.append(a)
    return out


@caminho
def toasts(m):
    m.garante_sessao()
    m.etapa = "os toasts da demonstração aparecem"
    lista = m.espera(lambda: toasts_visiveis(m), 30, "nenhum toast apareceu")
    m.foto("toasts")
    m.confere_nomes()
    m.etapa = "\"...\" pergunta e silencia o tipo"
    toast = lista[0]
    titulo = [normaliza(a.get_name()) for a in m.acha_todos("label", None, raiz=toast)]
    antes = objetos_das_janelas(m)
    m.clica(acha_botao(m, re.compile(r"^\.\.\.$|silenciar", re.I), 5, raiz=toast))
    caixa = nova_janela(m, antes, 10, "\"...\" não perguntou nada")
    m.acha("label", re.compile(r"^Deseja silenciar todas as notificações para"), 5, raiz=caixa)
    m.foto("pergunta de silenciar")
    m.confere_nomes()
    m.clica(acha_botao(m, re.compile(r"^&?Sim$"), 5, raiz=caixa))
    m.espera(lambda: not m.mostrando(toast), 15, f"o toast silenciado {titulo} não fechou")
    m.etapa = "\"X\" fecha um toast"
    outro = m.espera(lambda: toasts_visiveis(m), 30, "não apareceu outro toast para fechar com \"X\"")[0]
    m.foto("outro toast")
    m.clica(acha_botao(m, re.compile(r"^X$|fechar", re.I), 5, raiz=outro))
    m.espera(lambda: not m.mostrando(outro), 15, "\"X\" não fechou o toast")
    m.foto("toast fechado")
    m.confere_nomes()


@caminho
def noticias_cursos(m):
    m.garante_sessao()
    m.fecha_telas()
    for dica, titulo in (("Notícias ZYR", "Notícias"), ("Cursos ZYR", "Cursos e treinamentos")):
        m.etapa = f"janela de {titulo}"
        m.clica(acha_botao(m, dica))
        tela = tela_aberta(m, titulo, 20)
        linhas = m.espera(lambda: [c for c in m.acha_todos("table cell", None, raiz=tela) if normaliza(c.get_name())],
                          15, f"a janela \"{titulo}\" não mostra linhas")
        print(f"{titulo}: {len(linhas)} células")
        m.foto(titulo)
        m.confere_nomes()
        m.fecha_telas()


MON_SEM_MASCARA = [
    (re.compile(r"\b\d{2}\.\d{3}\.\d{3}/\d{4}-\d{2}\b"), "CNPJ"),
    (re.compile(r"\b\d{3}\.\d{3}\.\d{3}-\d{2}\b"), "CPF"),
    (re.compile(r"(?<!\d)\d{11}(?!\d)|(?<!\d)\d{14}(?!\d)"), "CPF/CNPJ sem pontuação"),
    (re.compile(re.escape(LOGIN[1])), "senha do usuário"),
]


@caminho
def relatorio_erro(m):
    m.garante_sessao()
    m.fecha_telas()
    mon = os.path.join(m.estado["programa"], "mon")
    antes_mon = set(glob.glob(os.path.join(mon, "*")))
    m.etapa = "tela de demonstração que falha"
    _, _, entrada = abre_menu(m, "Utilitários", "Testar relatório de erro")
    antes = objetos_das_janelas(m)
    m.clica(entrada)
    m.etapa = "relatório de erro na tela"
    caixa = nova_janela(m, antes, 20, "o relatório de erro não apareceu")
    textos = [normaliza(a.get_name()) for a in m.acha_todos(("label", "text"), None, raiz=caixa)]
    print(f"relatório: {textos}")
    m.foto("relatorio de erro")
    m.confere_nomes()
    botoes = m.acha_todos("push button", None, raiz=caixa)
    if not botoes:
        raise Falha("o relatório de erro não tem botão para fechar")
    m.clica(botoes[0])
    m.etapa = "registro de monitoramento"
    novos = m.espera(lambda: sorted(set(glob.glob(os.path.join(mon, "*"))) - antes_mon), 20,
                     f"nenhum registro de monitoramento em {mon}")
    import email
    from email import policy
    for caminho_mon in novos:
        # A mail: every part is read decoded (its body and attachments go base64 encoded).
        with open(caminho_mon, "rb") as f:
            mensagem = email.message_from_binary_file(f, policy=policy.default)
        conteudo = str(mensagem["Subject"] or "")
        for parte in mensagem.walk():
            if not parte.is_multipart():
                dados = parte.get_payload(decode=True) or b""
                conteudo += "\n" + dados.decode("utf-8", errors="replace")
        if "Testar relat" not in sem_acento(conteudo) and "relatorio de erro" not in sem_acento(conteudo):
            raise Falha(f"o registro {caminho_mon} não fala da falha da tela")
        for padrao, oque in MON_SEM_MASCARA:
            achado = padrao.search(conteudo)
            if achado:
                raise Falha(f"{oque} sem máscara em {caminho_mon}: {achado.group(0)}")
    print(f"registros: {novos}")
    m.foto("depois do relatorio")


def contraste(m, foto, a, rotulo, medidas, fora=()):
    r = a.get_extents(Atspi.CoordType.SCREEN)
    if r.width < 4 or r.height < 4:
        return
    medida = contraste_do_texto(foto, r.x, r.y, r.width, r.height, fora)
    if medida is None:
        print(f"sem texto desenhado na área de {rotulo} \"{normaliza(a.get_name())[:40]}\" ({r.x},{r.y} {r.width}x{r.height})")
        return
    fundo, texto, razao = medida
    medidas.append((rotulo, normaliza(a.get_name())[:40], fundo, texto, razao))


def caixa_de(a):
    r = a.get_extents(Atspi.CoordType.SCREEN)
    return (r.x, r.y, r.width, r.height)


def dentro(a, caixa):
    x, y, w, h = caixa_de(a)
    X, Y, W, H = caixa
    return x >= X and y >= Y and x + w <= X + W and y + h <= Y + H


def foto_com_toasts_parados(m, rotulo):
    """Toasts slide in and out: the picture counts only when no toast moved while it was taken."""
    for _ in range(20):
        antes = [(t, caixa_de(t)) for t in toasts_visiveis(m)]
        foto = m.foto(rotulo)
        depois = [(t, caixa_de(t)) for t in toasts_visiveis(m)]
        if [c for _, c in antes] == [c for _, c in depois]:
            return foto, depois
        time.sleep(0.5)
    raise Falha("os toasts não pararam de se mover")


@caminho
def tema(m):
    m.garante_sessao()
    m.fecha_telas()
    m.etapa = "uma tela aberta antes do tema"
    abre_pela_pesquisa(m, "plano", "Plano de contas")
    m.etapa = "personalização de telas"
    _, _, entrada = abre_menu(m, "Janelas", "Personalização de telas")
    antes = objetos_das_janelas(m)
    m.clica(entrada)
    dlg = nova_janela(m, antes, 15, "a personalização de telas não abriu")
    m.clica(m.acha("list item", "Escuro", 10, raiz=dlg))
    m.foto("tema escuro escolhido")
    m.confere_nomes()
    antes = objetos_das_janelas(m)
    m.clica(acha_botao(m, "Clique aqui para selecionar a personalização", 10, raiz=dlg))
    m.etapa = "confirmação de fechar as telas"
    caixa = nova_janela(m, antes, 10, "o tema não pediu para fechar as telas")
    m.acha("label", re.compile(r"todas as telas do sistema terão que ser fechadas"), 5, raiz=caixa)
    m.clica(acha_botao(m, re.compile(r"^&?Sim$"), 5, raiz=caixa))
    m.espera(lambda: not m.telas_abertas(), 20, "as telas não fecharam para o tema")
    m.etapa = "legibilidade no tema escuro"
    time.sleep(1)  # the new palette reaches every window on the next paint
    medidas = []
    m.clica(acha_botao(m, "Notícias ZYR"))
    noticias = tela_aberta(m, "Notícias", 20)
    celulas = m.espera(lambda: [c for c in m.acha_todos("table cell", None, raiz=noticias) if normaliza(c.get_name())],
                       15, "as notícias não mostram linhas")
    foto, toasts_ = foto_com_toasts_parados(m, "tema escuro noticias")
    for c in celulas[:6]:
        contraste(m, foto, c, "linha de notícia", medidas)
    for t, caixa in toasts_:
        rotulos = m.acha_todos(("label", "image", "icon"), None, raiz=t)
        figuras = [caixa_de(f) for f in rotulos if not normaliza(f.get_name())]
        for lb in rotulos:
            if normaliza(lb.get_name()) and dentro(lb, caixa):
                # The pictures beside the text are no text; the one under it (the toast's) stays.
                contraste(m, foto, lb, "toast", medidas, [f for f in figuras if not dentro(lb, f)])
    for sb in m.acha_todos("status bar"):
        for lb in m.acha_todos("label", None, raiz=sb):
            if normaliza(lb.get_name()):
                contraste(m, foto, lb, "barra de status", medidas)
    faqs = m.acha_todos("label", FAQ)
    for lb in faqs:
        contraste(m, foto, lb, "FAQ na área de trabalho", medidas)
    m.fecha_telas()
    topo, menu, _ = abre_menu(m, "Janelas", "Personalização de telas")
    foto = m.foto("tema escuro menu")
    for item in m.acha_todos("menu item", None, raiz=menu):
        if normaliza(item.get_name()):
            contraste(m, foto, item, "menu", medidas)
    m.tecla("Escape")
    m.confere_nomes()
    for rotulo, nome, fundo, texto, razao in medidas:
        print(f"{razao:5.2f}:1  {rotulo}: \"{nome}\" texto {texto} sobre {fundo}")
    ruins = [x for x in medidas if x[4] < 4.5]
    faltas = [r for r, n in (("toast", "toast"), ("linha de notícia", "linha de notícia"), ("menu", "menu"),
                             ("FAQ na área de trabalho", "FAQ")) if not any(x[0] == r for x in medidas)]
    problemas = []
    if ruins:
        problemas.append("contraste abaixo de 4,5:1: " + "; ".join(
            f"{r} \"{n}\" {t}/{f} = {v:.2f}" for r, n, f, t, v in ruins))
    if faltas:
        problemas.append("sem texto para medir em: " + ", ".join(faltas))
    if problemas:
        raise Falha(" | ".join(problemas))


@caminho
def sair(m):
    m.garante_sessao()
    m.fecha_telas()
    m.etapa = "botão de desligar"
    antes = objetos_das_janelas(m)
    m.clica(acha_botao(m, re.compile(r"^Sair do kelmo")))
    m.etapa = "pergunta de saída"
    caixa = nova_janela(m, antes, 10, "o botão de desligar não perguntou nada")
    m.acha("label", re.compile(r"Deseja sair do sistema\?"), 5, raiz=caixa)
    m.foto("deseja sair do sistema")
    m.confere_nomes()
    m.saida_esperada = True
    m.clica(acha_botao(m, re.compile(r"^&?Sim$"), 5, raiz=caixa))
    m.etapa = "fim do kelmo"
    confere_saida_limpa(m)


def confere_saida_limpa(m):
    m.espera(lambda: m.codigo_saida() is not None, 30, "o kelmo não terminou depois do Sim")
    codigo = m.codigo_saida()
    if codigo != 0:
        raise Falha(f"o kelmo terminou com o código {codigo}")
    import ambiente
    pgid = m.pid_grupo()
    m.espera(lambda: not ambiente.membros_do_grupo(pgid), 10, "sobraram processos do kelmo")
    runtime = m.env["XDG_RUNTIME_DIR"]
    travas = [p for p in glob.glob(os.path.join(runtime, "**", "*"), recursive=True)
              if p.endswith((".lock", ".lck")) or "kelmo" in os.path.basename(p).lower()]
    if travas:
        raise Falha(f"travas deixadas: {travas}")
    # The servers outlive the shell and still answer.
    import socket
    for porta in (m.estado["appserver"], m.estado["webquery"]):
        with socket.create_connection(("127.0.0.1", porta), timeout=5):
            pass
    m.foto("kelmo encerrado")


def botao_focado(m, raiz):
    for b in m.acha_todos("push button", None, raiz=raiz):
        if b.get_state_set().contains(Atspi.StateType.FOCUSED):
            return normaliza(b.get_name())
    return None


@caminho
def so_teclado(m):
    """Login, search, a screen, the selector, a module switch and the exit, keys only."""
    m.etapa = "início do kelmo"
    if m.kelmo_rodando():
        m.encerra_kelmo()
    m.inicia_kelmo()
    m.faz_login(so_teclado=True)
    m.sessao_pronta()
    m.etapa = "pesquisa pelo teclado"
    antes = objetos_das_janelas(m)
    janela = primeira_janela_de_pesquisa(m, antes)
    campo_de_pesquisa(m, janela)
    m.digita("plano")
    m.espera(lambda: resultados(m, janela, "Plano de contas"), 10, "\"plano\" não trouxe \"Plano de contas\"")
    m.tecla("Down")
    m.tecla("Return")
    tela_aberta(m, "Plano de contas", 30)
    m.foto("tela aberta pelo teclado")
    m.confere_nomes()
    m.etapa = "seletor pelo teclado"
    menus_antes = menus_da_barra(m)
    seletor_ = abre_seletor(m, objetos_das_janelas(m), "acorde")
    # The keys go to the selector only once it holds them.
    m.espera(lambda: seletor_.get_state_set().contains(Atspi.StateType.ACTIVE) and ladrilho_selecionado(m, seletor_),
             10, "o seletor não recebeu o teclado")
    inicial = ladrilho_selecionado(m, seletor_)
    m.tecla("Left")
    m.espera(lambda: ladrilho_selecionado(m, seletor_) not in (None, inicial), 5,
             f"Left não mudou o módulo escolhido (era {inicial!r})")
    m.foto("seletor pelo teclado")
    m.tecla("Return")
    m.espera(lambda: not m.mostrando(seletor_) and menus_da_barra(m) != menus_antes, 30,
             "o módulo não mudou pelo teclado")
    m.foto("modulo trocado pelo teclado")
    m.confere_nomes()
    m.etapa = "saída pelo teclado"
    antes = objetos_das_janelas(m)
    m.tecla("alt+F4")
    caixa = nova_janela(m, antes, 10, "Alt+F4 não perguntou se deseja sair")
    m.acha("label", re.compile(r"Deseja sair do sistema\?"), 5, raiz=caixa)
    m.foto("sair pelo teclado")
    for _ in range(4):
        if re.match(r"^&?Sim$", botao_focado(m, caixa) or ""):
            break
        m.tecla("Tab")
    else:
        raise Falha(f"o foco não chegou ao Sim (está em {botao_focado(m, caixa)!r})")
    m.saida_esperada = True
    m.tecla("Return")
    if m.mouse_usado:
        raise Falha("o caminho usou o mouse")
    confere_saida_limpa(m)


if __name__ == "__main__":
    nome = sys.argv[1] if len(sys.argv) > 1 else ""
    funcao = globals().get(nome)
    if not callable(funcao) or nome.startswith("_"):
        print(f"caminho desconhecido: {nome!r}", file=sys.stderr)
        sys.exit(2)
    sys.exit(funcao())

-- The maker's web database, as far as the shell and the reference web-query service use it.
CREATE DATABASE IF NOT EXISTS kelmo_web CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE kelmo_web;

CREATE TABLE faq (
    faqId        INT NOT NULL PRIMARY KEY,
    pergunta     TEXT NOT NULL,
    situacao     VARCHAR(20) NOT NULL,
    publicarPara VARCHAR(20) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE pessoa (
    pessoaID     INT NOT NULL PRIMARY KEY,
    nomeCompleto VARCHAR(200) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE ws_faq_destacado (
    id           INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    faqId        INT NOT NULL,
    dataInicial  DATE NOT NULL,
    dataFinal    DATE NOT NULL,
    ordem        INT NOT NULL,
    codsis       INT NOT NULL,
    QuemDestacou INT NOT NULL,
    KEY ix_ws_faq_destacado_sistema (codsis, ordem, dataFinal)
) ENGINE=InnoDB;

CREATE TABLE cursoinscricoes (
    id                       INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    cursoId                  INT NOT NULL,
    clienteId                INT NOT NULL,
    usuarioAdicionalACSLogin VARCHAR(120),
    fichaOK                  TINYINT NOT NULL DEFAULT 0,
    filaEspera               TINYINT NOT NULL DEFAULT 0,
    dataHoraInscricao        DATETIME,
    loginInscricao           VARCHAR(120),
    UNIQUE KEY uq_cursoinscricoes_curso_cliente (cursoId, clienteId)
) ENGINE=InnoDB;

CREATE TABLE wsmultiwebdebug_kelmo_srvnovo (
    id          INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    PESSOAID    INT NOT NULL,
    SISTEMAID   INT NOT NULL,
    NUMEROHD    VARCHAR(64) NOT NULL,
    DATASRVNOVO DATE NOT NULL
) ENGINE=InnoDB;

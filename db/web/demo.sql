-- Demo rows of the maker's web database.
USE kelmo_web;

INSERT INTO pessoa (pessoaID, nomeCompleto) VALUES
    (50, 'ZYR Sistemas Contábeis'),
    (412, 'Escritório Contábil Horizonte'),
    (80012, 'Marta Ribeiro da Silva'),
    (80412, 'Helena Duarte');

INSERT INTO faq (faqId, pergunta, situacao, publicarPara) VALUES
    (1001, 'Como emitir a DCTFWeb pelo sistema?', 'Publicada', 'Ambos'),
    (1002, 'Como importar notas fiscais eletrônicas (XML)?', 'Publicada', 'Ambos'),
    (1003, 'Como gerar o SPED Fiscal?', 'Publicada', 'Ambos'),
    (1004, 'Como calcular a folha de pagamento mensal?', 'Publicada', 'Ambos'),
    (1005, 'Como configurar o certificado digital A1?', 'Publicada', 'Ambos'),
    (1006, 'Procedimento interno de atendimento', 'Publicada', 'Funcionarios'),
    (1007, 'Rascunho: novo leiaute do eSocial', 'Rascunho', 'Ambos'),
    (10452, 'Como transmitir a EFD-Reinf?', 'Publicada', 'Ambos');

INSERT INTO ws_faq_destacado (faqId, dataInicial, dataFinal, ordem, codsis, QuemDestacou) VALUES
    (1001, '2026-01-01', '2027-12-31', 1, 3, 80012),
    (1003, '2026-01-01', '2027-12-31', 2, 3, 80012),
    (1004, '2026-01-01', '2027-12-31', 1, 2, 50),
    (1005, '2025-01-01', '2025-12-31', 3, 3, 50);

INSERT INTO cursoinscricoes (cursoId, clienteId, usuarioAdicionalACSLogin, fichaOK, filaEspera, dataHoraInscricao, loginInscricao) VALUES
    (31, 412, 'helena.duarte', 1, 0, '2026-11-20 14:30:00', 'helena.duarte');

-- The accounting desktop of the demo office (FAQ site code 54) and the general FAQs (50): the
-- highlights behind its four FAQ labels.
INSERT INTO faq (faqId, pergunta, situacao, publicarPara) VALUES
    (10877, 'Encerramento do exercício: passo a passo', 'Publicada', 'Ambos'),
    (9001, 'Como atualizar o sistema no servidor?', 'Publicada', 'Ambos'),
    (9020, 'Configuração do certificado digital A1', 'Publicada', 'Ambos'),
    (9044, 'Backup: como conferir se está em dia', 'Publicada', 'Ambos'),
    (10120, 'Importação de extratos OFX', 'Publicada', 'Ambos'),
    (10233, 'Lançamentos em lote por planilha', 'Publicada', 'Ambos');

INSERT INTO ws_faq_destacado (faqId, dataInicial, dataFinal, ordem, codsis, QuemDestacou) VALUES
    (10452, '2026-12-01', '2026-12-31', 1, 54, 80412),
    (10877, '2026-12-01', '2027-01-31', 3, 54, 80412),
    (9001, '2026-11-01', '2027-06-30', 2, 50, 50),
    (9020, '2026-11-01', '2027-06-30', 3, 50, 50),
    (9044, '2026-11-01', '2027-06-30', 4, 50, 50);

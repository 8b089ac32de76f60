#pragma once

#include "tfrnoticias.h"

// "Cursos e treinamentos": the courses of "atucursos.zyr".
class TfrCursosTreinamentos : public TfrListaConteudo
{
    Q_OBJECT
public:
    explicit TfrCursosTreinamentos(QWidget *parent = nullptr);
};

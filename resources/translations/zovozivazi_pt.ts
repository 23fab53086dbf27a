<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="pt">
<context>
    <name>AppOptions</name>
    <message>
        <source>%1 - Opções</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opções de configuração</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Dispositivos de áudio  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivos de gravação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivos de reprodução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selecção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivo de entrada actualmente seleccionado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selecção:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivo de saída actualmente seleccionado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Informação de dispositivo  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequência de amostragem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequência de amostragem do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Definições avançadas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimiza a latência da placa de áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamanho do buffer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamanho do buffer para processamento do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de buffers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de buffers para processamento do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Tempo de gravação  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo de gravação: minutos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seg:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo de gravação: segundos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Outras opções  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iniciar aplicação no arranque</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar modificações automaticamente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não é possível modificar opções durante o processamento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivos que não suportem o modo &quot;full duplex&quot; têm de pertencer à mesma API áudio
(Ex. Direct Sound)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O dispositivo de áudio especificado não suporta a reprodução do ficheiro actual.
Deseja prosseguir?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não, especificar um novo dispositivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível carregar as novas configurações para o àudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não existe suporte de tipos nativos..?!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não existem dispositivos de àudio válidos instalados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível obter informação do dispositivo: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A interface de àudio %1 não é suportada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocorreu um erro durante a aquisição de informação do dispositivo: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome do dispositivo de áudio:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não existe informação acerca do dispositivo seleccionado...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de canais de entrada\saída:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entrada: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saída: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplex: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tipos de dados suportados:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequências de amostragem (nativas):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nenhuma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Os dispositivos escolhidos não têm nenhuma frequência de amostragem em comum que o %1 suporte.

Entrada: %2
Saída: %3
%1: %4

Escolha outro dispositivo de entrada ou de saída.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procurar de novo os dispositivos de áudio (por exemplo, depois de ligar um dispositivo ou de iniciar o servidor JACK)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actualizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhum dispositivo de áudio encontrado. Ligue o dispositivo ou inicie o servidor de áudio (JACK) e carregue em &quot;Actualizar&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso compensado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ligado: o atraso escolhido é o atraso que se ouve (a latência dos dispositivos
e do processamento é descontada). Desligado: soma-se a essa latência.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mínimo ≈ %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoStartNotice</name>
    <message>
        <source>O biofeedback começou automaticamente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parar o biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso %1 ms · Pitch %2 % · Volume %3 % · %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClientPicker</name>
    <message>
        <source>Escolher o cliente, gerir os clientes e ver o progresso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sem cliente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gerir clientes…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clientes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cliente: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClientSession</name>
    <message>
        <source>Está a decorrer uma sessão. Parar a sessão e passar para %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sem cliente</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClientsDialog</name>
    <message>
        <source>Adicionar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mudar o nome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remover…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clientes - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome do cliente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notas sobre o cliente (opcional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adicionar um cliente com o nome escrito</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dar o nome escrito ao cliente escolhido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escreva o nome do cliente.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Já existe um cliente chamado «%1».
Escolha outro nome.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível guardar o cliente «%1».
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível mudar o nome do cliente.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remover o cliente «%1»?

O histórico de prática pode ficar guardado (sem nome de cliente) ou ser apagado com o cliente. As gravações ficam sempre na pasta.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remover e manter o histórico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remover e apagar o histórico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível remover o cliente «%1».
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível guardar as notas de «%1».
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpSearchTexts</name>
    <message>
        <source>Procurar:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesquisar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesquisa anterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesquisa seguinte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 - 0 de 0 resultados</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 - %2 de %n resultados</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>%1 - Ajuda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Índice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesquisa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marcadores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procurar:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adicionar marcador</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navegação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seguinte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Início</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível guardar os marcadores da ajuda em
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro de marcadores anterior não era legível e foi guardado como %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>O ficheiro não possui extensão...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocorreu um erro durante a leitura do ficheiro Wave.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocorreu um erro na escrita do ficheiro Wave.
O ficheiro poderá estar a ser utilizado por outra aplicação.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível inicializar o processamento de áudio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível inicializar o &quot;streaming&quot; de áudio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ficheiro inválido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O formato do ficheiro de entrada não é suportado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O formato do ficheiro de saída deve ser Wave.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocorreu um erro durante o processamento do efeito.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A frequência de amostragem deste ficheiro não é suportada pelo dispositivo de áudio actual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Os ficheiros de origem e destino são idênticos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waveform Audio Format (*.wav)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir ficheiro de áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O caminho ou o nome do ficheiro especificado não é válido.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O %1 não possui permissões para ler o ficheiro especificado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro especificado não está no formato Wave.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Novo ficheiro de gravação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro especificado não é válido.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O %1 não possui permissões para escrever no ficheiro especificado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Os dispositivos de áudio actualmente definidos
não possibilitam a reprodução do ficheiro especificado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir novo ficheiro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O caminho ou o nome do ficheiro actual não é válido.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Os dispositivos de áudio actualmente definidos não possibilitam a reprodução
do ficheiro actual.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro especificado já existe. Escrever por cima do ficheiro?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Especificar novo ficheiro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idioma do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parâmetros de biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravar / Ouvir biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representação temporal do sinal de entrada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representação espectral do sinal de entrada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajustar atraso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modificar tonalidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajustar volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processamento no tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processamento na frequência</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ficheiro actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajuda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajuda do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opções</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opções do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sair do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível carregar o ficheiro de ajuda do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso que realmente se ouve durante o processamento: o atraso escolhido
mais o atraso dos buffers do dispositivo de áudio e do processamento do pitch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>≈ %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bem vindo ao %1.
Neste momento não existem quaisquer dispositivos de áudio pré-definidos.
Por favor seleccione um dispositivo compatível do menu de opções da aplicação.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ocorreu um erro ao carregar as definições dos dispositivos
de áudio utilizados pelo %1.
Por favor seleccione um dispositivo compatível do menu de opções da aplicação.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desactivar bypass do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activar bypass do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restaurar o %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iniciar biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parar reprodução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parar biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Biofeedback de áudio activo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Reprodução de àudio activa.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Biofeedback de áudio inactivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escolheu terminar o %1. Tem a certeza?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível guardar as definições do %1 no ficheiro
%2
As modificações desta sessão não ficaram guardadas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modificação de linguagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Change Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation will restart %1.
Confirm?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iniciar feedback de áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parar feedback de áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravar áudio para o ficheiro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproduzir ficheiro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir ficheiro de áudio para reprodução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Espaço</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ou %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setas: %1%2 a cada toque
PageUp/PageDown: %3%2
Home/End: %4%2 / %5%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escreva um valor inteiro de %1 a %2%3 e prima Enter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível guardar as definições do %1 no ficheiro
%2
As modificações ficam em uso e o %1 tentará guardá-las de novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mínimo ≈ %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Com o atraso compensado, o atraso escolhido é o que se ouve. Abaixo do mínimo
que os buffers e o processamento permitem ouve-se o mínimo; um buffer menor
(nas opções) encurta-o.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>medido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O disco tem espaço para cerca de %1 de gravação, menos do que o tempo máximo de gravação (%2).
A gravação pára quando o disco ficar cheio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravar mesmo assim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravado até agora: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo esgotado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A gravação parou: chegou ao tempo máximo de gravação (%1).
O biofeedback continua.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>calculado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representação temporal do sinal reproduzido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representação espectral do sinal reproduzido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O servidor JACK não está a correr, por isso o áudio não pode começar.
Inicie o servidor JACK (por exemplo no QjackCtl) e escolha &quot;Tentar de novo&quot;, ou escolha outra interface de áudio nas Opções.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O servidor JACK parou durante a sessão e o áudio foi interrompido.
Inicie de novo o servidor JACK e escolha &quot;Tentar de novo&quot;. Uma gravação em curso ficou guardada até esse momento.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O áudio parou durante a sessão: o dispositivo deixou de responder (foi desligado, ou outro programa tomou conta dele).
Verifique o dispositivo e escolha &quot;Tentar de novo&quot;, ou escolha outro nas Opções. Uma gravação em curso ficou guardada até esse momento.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O servidor corre a %1 Hz; escolha %1 Hz nas Opções (as definições pedem %2 Hz), ou reinicie o servidor JACK a %2 Hz.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O dispositivo de áudio não trabalha a %1 Hz (trabalha a %2 Hz); escolha outra frequência de amostragem nas Opções.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O dispositivo de áudio não trabalha a %1 Hz; escolha outra frequência de amostragem nas Opções.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro está a %1 Hz e o servidor JACK corre a %2 Hz: para o ouvir, reinicie o servidor a %1 Hz ou converta o ficheiro para %2 Hz.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro está a %1 Hz e o dispositivo de áudio trabalha a %2 Hz: converta o ficheiro para %2 Hz ou escolha outro dispositivo nas Opções.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O sistema de áudio respondeu: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifique se o dispositivo está ligado e livre, e escolha &quot;Tentar de novo&quot;; ou escolha outro dispositivo nas Opções.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tentar de novo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolução de problemas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pare o biofeedback ou a reprodução antes de ouvir outra gravação.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escrever por cima</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackBar</name>
    <message>
        <source>Posição na reprodução
Setas: %1 s
PageUp/PageDown: %2 s
Home/End: início / fim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posição na reprodução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posição / duração do ficheiro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuar a reprodução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pausa na reprodução</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PracticeDatabase</name>
    <message>
        <source>Não foi possível abrir nem criar o registo da prática em %1. A prática desta sessão não será registada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O registo da prática em %1 não pôde ser lido nem posto de parte; ficou como estava e a prática desta sessão não será registada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O registo da prática em %1 foi escrito por uma versão mais recente do Tonvera Pro. Foi guardado como %2 (essa versão ainda o pode abrir) e começou um registo novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O registo da prática em %1 está danificado e não pôde ser lido. Foi guardado como %2 e começou um registo novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O registo novo também não pôde ser criado; a prática desta sessão não será registada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O registo da prática em %1 não pôde ser preparado (disco cheio ou sem permissão de escrita?). A prática desta sessão não será registada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O registo da prática em %1 está a ser usado por outro programa (outra janela do Tonvera Pro?). A prática desta sessão não será registada.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressView</name>
    <message>
        <source>Período:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 semanas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouvir a gravação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportar CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar todas as sessões deste cliente num ficheiro CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutos de prática por dia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parâmetros usados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Início</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duração</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algoritmo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso de %1 - %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso de todas as sessões - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reprodução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>frequência</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sessões: %1 · minutos: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A gravação %1 já não existe.
Foi apagada ou mudada de pasta.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>todas as sessões</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prática - %1.csv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportar o registo de prática</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ficheiros CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível criar o ficheiro %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível ler o registo de prática:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível guardar o ficheiro %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Gravações Tonvera Pro</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RoundTripPanel</name>
    <message>
        <source>Ligue a saída à entrada com um cabo, ou encoste os auscultadores ao microfone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medir o atraso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toca três vezes um som de teste baixo e mede quanto tempo demora a voltar à entrada: o atraso real dos dispositivos escolhidos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esquecer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esquecer o atraso medido para estes dispositivos e definições</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A medir o atraso…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As três medições não coincidem: meça de novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhum sinal ouvido: verifique o cabo ou aproxime os auscultadores do microfone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Demasiado ruído: faça silêncio ou use um cabo, e meça de novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sinal saturado: baixe o volume de entrada e meça de novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível abrir os dispositivos escolhidos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso medido: %1 ms (%2 amostras)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>guiAppClass</name>
    <message>
        <source>Tonvera Pro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parâmetros de biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajustar atraso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atraso actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>120</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modificar tonalidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajustar volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass do áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processamento no tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processamento na frequência</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravar / Ouvir biofeedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ficheiro actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representação temporal do sinal de entrada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representação espectral do sinal de entrada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajuda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajuda do Tonvera Pro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opções</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opções do Tonvera Pro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sair do Tonvera Pro</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

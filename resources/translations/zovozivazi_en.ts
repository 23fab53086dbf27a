<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt">
<context>
    <name>AppOptions</name>
    <message>
        <source>%1 - Opções</source>
        <translation>%1 - Options</translation>
    </message>
    <message>
        <source>Opções de configuração</source>
        <translation>Configuration options</translation>
    </message>
    <message>
        <source>  Dispositivos de áudio  </source>
        <translation>  Audio devices  </translation>
    </message>
    <message>
        <source>Dispositivos de gravação</source>
        <translation>Recording devices</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Dispositivos de reprodução</source>
        <translation>Playback devices</translation>
    </message>
    <message>
        <source>Selecção</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Dispositivo de entrada actualmente seleccionado</source>
        <translation>Input device currently selected</translation>
    </message>
    <message>
        <source>Selecção:</source>
        <translation>Selection:</translation>
    </message>
    <message>
        <source>Dispositivo de saída actualmente seleccionado</source>
        <translation>Output device currently selected</translation>
    </message>
    <message>
        <source>  Informação de dispositivo  </source>
        <translation>  Device information  </translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Frequência de amostragem</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>Frequência de amostragem do áudio</source>
        <translation>Audio sample rate</translation>
    </message>
    <message>
        <source>Definições avançadas</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>Optimiza a latência da placa de áudio</source>
        <translation>Tunes the sound card&apos;s latency</translation>
    </message>
    <message>
        <source>Tamanho do buffer</source>
        <translation>Buffer size</translation>
    </message>
    <message>
        <source>Tamanho do buffer para processamento do áudio</source>
        <translation>Buffer size for audio processing</translation>
    </message>
    <message>
        <source>Número de buffers</source>
        <translation>Number of buffers</translation>
    </message>
    <message>
        <source>Número de buffers para processamento do áudio</source>
        <translation>Number of buffers for audio processing</translation>
    </message>
    <message>
        <source>  Tempo de gravação  </source>
        <translation>  Recording time  </translation>
    </message>
    <message>
        <source>min:</source>
        <translation>min:</translation>
    </message>
    <message>
        <source>Tempo de gravação: minutos</source>
        <translation>Recording time: minutes</translation>
    </message>
    <message>
        <source>seg:</source>
        <translation>sec:</translation>
    </message>
    <message>
        <source>Tempo de gravação: segundos</source>
        <translation>Recording time: seconds</translation>
    </message>
    <message>
        <source>  Outras opções  </source>
        <translation>  Other options  </translation>
    </message>
    <message>
        <source>Iniciar aplicação no arranque</source>
        <translation>Start biofeedback as soon as the application opens</translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation>Auto Start</translation>
    </message>
    <message>
        <source>Guardar modificações automaticamente</source>
        <translation>Save changes automatically</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Auto Save</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirmar</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Não é possível modificar opções durante o processamento</source>
        <translation>Options cannot be changed while audio is being processed</translation>
    </message>
    <message>
        <source>Dispositivos que não suportem o modo &quot;full duplex&quot; têm de pertencer à mesma API áudio
(Ex. Direct Sound)</source>
        <translation>Devices that do not support &quot;full duplex&quot; mode must belong to the same audio API
(e.g. Direct Sound)</translation>
    </message>
    <message>
        <source>O dispositivo de áudio especificado não suporta a reprodução do ficheiro actual.
Deseja prosseguir?</source>
        <translation>The selected audio device cannot play the current file.
Do you want to continue?</translation>
    </message>
    <message>
        <source>Não, especificar um novo dispositivo</source>
        <translation>No, choose another device</translation>
    </message>
    <message>
        <source>Não foi possível carregar as novas configurações para o àudio</source>
        <translation>The new audio settings could not be loaded</translation>
    </message>
    <message>
        <source>Não existe suporte de tipos nativos..?!</source>
        <translation>No native data types are supported..?!</translation>
    </message>
    <message>
        <source>Não existem dispositivos de àudio válidos instalados</source>
        <translation>No valid audio devices are installed</translation>
    </message>
    <message>
        <source>Não foi possível obter informação do dispositivo: %1</source>
        <translation>Could not get information about the device: %1</translation>
    </message>
    <message>
        <source>A interface de àudio %1 não é suportada.</source>
        <translation>The audio interface %1 is not supported.</translation>
    </message>
    <message>
        <source>Ocorreu um erro durante a aquisição de informação do dispositivo: %1</source>
        <translation>An error occurred while reading the device information: %1</translation>
    </message>
    <message>
        <source>Nome do dispositivo de áudio:</source>
        <translation>Audio device name:</translation>
    </message>
    <message>
        <source>Não existe informação acerca do dispositivo seleccionado...</source>
        <translation>There is no information about the selected device...</translation>
    </message>
    <message>
        <source>Número de canais de entrada\saída:</source>
        <translation>Number of input/output channels:</translation>
    </message>
    <message>
        <source>Entrada: </source>
        <translation>Input: </translation>
    </message>
    <message>
        <source>Saída: </source>
        <translation>Output: </translation>
    </message>
    <message>
        <source>Duplex: </source>
        <translation>Duplex: </translation>
    </message>
    <message>
        <source>Tipos de dados suportados:</source>
        <translation>Supported data types:</translation>
    </message>
    <message>
        <source>Frequências de amostragem (nativas):</source>
        <translation>Sample rates (native):</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source>nenhuma</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Os dispositivos escolhidos não têm nenhuma frequência de amostragem em comum que o %1 suporte.

Entrada: %2
Saída: %3
%1: %4

Escolha outro dispositivo de entrada ou de saída.</source>
        <translation>The chosen devices share no sample rate that %1 supports.

Input: %2
Output: %3
%1: %4

Choose another input or output device.</translation>
    </message>
    <message>
        <source>Procurar de novo os dispositivos de áudio (por exemplo, depois de ligar um dispositivo ou de iniciar o servidor JACK)</source>
        <translation>Look for the audio devices again (for example after plugging in a device or starting the JACK server)</translation>
    </message>
    <message>
        <source>Actualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Nenhum dispositivo de áudio encontrado. Ligue o dispositivo ou inicie o servidor de áudio (JACK) e carregue em &quot;Actualizar&quot;.</source>
        <translation>No audio device was found. Plug in the device or start the audio server (JACK), then click &quot;Refresh&quot;.</translation>
    </message>
    <message>
        <source>Atraso compensado</source>
        <translation>Compensated delay</translation>
    </message>
    <message>
        <source>Ligado: o atraso escolhido é o atraso que se ouve (a latência dos dispositivos
e do processamento é descontada). Desligado: soma-se a essa latência.</source>
        <translation>On: the chosen delay is the delay heard (the latency of the devices
and of the processing is taken off). Off: it adds to that latency.</translation>
    </message>
    <message>
        <source>mínimo ≈ %1 ms</source>
        <translation>minimum ≈ %1 ms</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>AutoStartNotice</name>
    <message>
        <source>O biofeedback começou automaticamente</source>
        <translation>Feedback started automatically</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Parar o biofeedback</source>
        <translation>Stop the feedback</translation>
    </message>
    <message>
        <source>Atraso %1 ms · Pitch %2 % · Volume %3 % · %4</source>
        <translation>Delay %1 ms · Pitch %2 % · Volume %3 % · %4</translation>
    </message>
</context>
<context>
    <name>ClientPicker</name>
    <message>
        <source>Escolher o cliente, gerir os clientes e ver o progresso</source>
        <translation>Choose the client, manage the clients and see the progress</translation>
    </message>
    <message>
        <source>Sem cliente</source>
        <translation>No client</translation>
    </message>
    <message>
        <source>Gerir clientes…</source>
        <translation>Manage clients…</translation>
    </message>
    <message>
        <source>Progresso…</source>
        <translation>Progress…</translation>
    </message>
    <message>
        <source>Clientes</source>
        <translation>Clients</translation>
    </message>
    <message>
        <source>Cliente: %1</source>
        <translation>Client: %1</translation>
    </message>
</context>
<context>
    <name>ClientSession</name>
    <message>
        <source>Está a decorrer uma sessão. Parar a sessão e passar para %1?</source>
        <translation>A session is running. Stop it and switch to %1?</translation>
    </message>
    <message>
        <source>sem cliente</source>
        <translation>no client</translation>
    </message>
</context>
<context>
    <name>ClientsDialog</name>
    <message>
        <source>Adicionar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Mudar o nome</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Remover…</source>
        <translation>Remove…</translation>
    </message>
    <message>
        <source>Progresso…</source>
        <translation>Progress…</translation>
    </message>
    <message>
        <source>Clientes - %1</source>
        <translation>Clients - %1</translation>
    </message>
    <message>
        <source>Nome do cliente</source>
        <translation>Client&apos;s name</translation>
    </message>
    <message>
        <source>Notas sobre o cliente (opcional)</source>
        <translation>Notes about the client (optional)</translation>
    </message>
    <message>
        <source>Adicionar um cliente com o nome escrito</source>
        <translation>Add a client with the name typed</translation>
    </message>
    <message>
        <source>Dar o nome escrito ao cliente escolhido</source>
        <translation>Give the chosen client the name typed</translation>
    </message>
    <message>
        <source>Nome:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Notas:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Escreva o nome do cliente.</source>
        <translation>Type the client&apos;s name.</translation>
    </message>
    <message>
        <source>Já existe um cliente chamado «%1».
Escolha outro nome.</source>
        <translation>There is already a client called “%1”.
Choose another name.</translation>
    </message>
    <message>
        <source>Não foi possível guardar o cliente «%1».
%2</source>
        <translation>The client “%1” could not be saved.
%2</translation>
    </message>
    <message>
        <source>Não foi possível mudar o nome do cliente.
%1</source>
        <translation>The client&apos;s name could not be changed.
%1</translation>
    </message>
    <message>
        <source>Remover o cliente «%1»?

O histórico de prática pode ficar guardado (sem nome de cliente) ou ser apagado com o cliente. As gravações ficam sempre na pasta.</source>
        <translation>Remove the client “%1”?

The practice history can be kept (without a client name) or deleted with the client. The recordings always stay in their folder.</translation>
    </message>
    <message>
        <source>Remover e manter o histórico</source>
        <translation>Remove and keep the history</translation>
    </message>
    <message>
        <source>Remover e apagar o histórico</source>
        <translation>Remove and delete the history</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Não foi possível remover o cliente «%1».
%2</source>
        <translation>The client “%1” could not be removed.
%2</translation>
    </message>
    <message>
        <source>Não foi possível guardar as notas de «%1».
%2</source>
        <translation>The notes about “%1” could not be saved.
%2</translation>
    </message>
</context>
<context>
    <name>HelpSearchTexts</name>
    <message>
        <source>Procurar:</source>
        <translation>Search for:</translation>
    </message>
    <message>
        <source>Pesquisar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Pesquisa anterior</source>
        <translation>Previous search</translation>
    </message>
    <message>
        <source>Pesquisa seguinte</source>
        <translation>Next search</translation>
    </message>
    <message>
        <source>0 - 0 de 0 resultados</source>
        <translation>0 - 0 of 0 results</translation>
    </message>
    <message numerus="yes">
        <source>%1 - %2 de %n resultados</source>
        <translation>
            <numerusform>%1 - %2 of %n result</numerusform>
            <numerusform>%1 - %2 of %n results</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>%1 - Ajuda</source>
        <translation>%1 - Help</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Índice</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Pesquisa</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Marcadores</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>Procurar:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>Adicionar marcador</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>Remover</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Navegação</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Anterior</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Seguinte</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Não foi possível guardar os marcadores da ajuda em
%1
%2</source>
        <translation>The help bookmarks could not be saved to
%1
%2</translation>
    </message>
    <message>
        <source>O ficheiro de marcadores anterior não era legível e foi guardado como %1</source>
        <translation>The previous bookmarks file could not be read and was kept as %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>O ficheiro não possui extensão...</source>
        <translation>The file has no extension...</translation>
    </message>
    <message>
        <source>Ocorreu um erro durante a leitura do ficheiro Wave.</source>
        <translation>An error occurred while reading the Wave file.</translation>
    </message>
    <message>
        <source>Ocorreu um erro na escrita do ficheiro Wave.
O ficheiro poderá estar a ser utilizado por outra aplicação.</source>
        <translation>An error occurred while writing the Wave file.
The file may be in use by another application.</translation>
    </message>
    <message>
        <source>Não foi possível inicializar o processamento de áudio.</source>
        <translation>Audio processing could not be started.</translation>
    </message>
    <message>
        <source>Não foi possível inicializar o &quot;streaming&quot; de áudio.</source>
        <translation>Audio &quot;streaming&quot; could not be started.</translation>
    </message>
    <message>
        <source>Ficheiro inválido.</source>
        <translation>Invalid file.</translation>
    </message>
    <message>
        <source>O formato do ficheiro de entrada não é suportado.</source>
        <translation>The input file format is not supported.</translation>
    </message>
    <message>
        <source>O formato do ficheiro de saída deve ser Wave.</source>
        <translation>The output file format must be Wave.</translation>
    </message>
    <message>
        <source>Ocorreu um erro durante o processamento do efeito.</source>
        <translation>An error occurred while processing the effect.</translation>
    </message>
    <message>
        <source>A frequência de amostragem deste ficheiro não é suportada pelo dispositivo de áudio actual.</source>
        <translation>This file&apos;s sample rate is not supported by the current audio device.</translation>
    </message>
    <message>
        <source>Os ficheiros de origem e destino são idênticos</source>
        <translation>The source and destination files are the same</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Waveform Audio Format (*.wav)</source>
        <translation>Waveform Audio Format (*.wav)</translation>
    </message>
    <message>
        <source>Abrir ficheiro de áudio</source>
        <translation>Open audio file</translation>
    </message>
    <message>
        <source>O caminho ou o nome do ficheiro especificado não é válido.
</source>
        <translation>The path or name of the specified file is not valid.
</translation>
    </message>
    <message>
        <source>O %1 não possui permissões para ler o ficheiro especificado.</source>
        <translation>%1 does not have permission to read the specified file.</translation>
    </message>
    <message>
        <source>O ficheiro especificado não está no formato Wave.</source>
        <translation>The specified file is not in Wave format.</translation>
    </message>
    <message>
        <source>Novo ficheiro de gravação</source>
        <translation>New recording file</translation>
    </message>
    <message>
        <source>O ficheiro especificado não é válido.
</source>
        <translation>The specified file is not valid.
</translation>
    </message>
    <message>
        <source>O %1 não possui permissões para escrever no ficheiro especificado.</source>
        <translation>%1 does not have permission to write to the specified file.</translation>
    </message>
    <message>
        <source>Os dispositivos de áudio actualmente definidos
não possibilitam a reprodução do ficheiro especificado.</source>
        <translation>The audio devices currently set
cannot play the specified file.</translation>
    </message>
    <message>
        <source>Abrir novo ficheiro</source>
        <translation>Open another file</translation>
    </message>
    <message>
        <source>O caminho ou o nome do ficheiro actual não é válido.
</source>
        <translation>The path or name of the current file is not valid.
</translation>
    </message>
    <message>
        <source>Os dispositivos de áudio actualmente definidos não possibilitam a reprodução
do ficheiro actual.
</source>
        <translation>The audio devices currently set cannot play
the current file.
</translation>
    </message>
    <message>
        <source>O ficheiro especificado já existe. Escrever por cima do ficheiro?</source>
        <translation>The specified file already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Especificar novo ficheiro</source>
        <translation>Choose another file</translation>
    </message>
    <message>
        <source>Idioma do %1</source>
        <translation>%1 Language</translation>
    </message>
    <message>
        <source>Parâmetros de biofeedback</source>
        <translation>Biofeedback parameters</translation>
    </message>
    <message>
        <source>Gravar / Ouvir biofeedback</source>
        <translation>Record / Listen to biofeedback</translation>
    </message>
    <message>
        <source>Representação temporal do sinal de entrada</source>
        <translation>Waveform of the input signal</translation>
    </message>
    <message>
        <source>Representação espectral do sinal de entrada</source>
        <translation>Spectrum of the input signal</translation>
    </message>
    <message>
        <source>Atraso</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>Ajustar atraso</source>
        <translation>Adjust delay</translation>
    </message>
    <message>
        <source>Atraso actual</source>
        <translation>Current delay</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Modificar tonalidade</source>
        <translation>Change pitch</translation>
    </message>
    <message>
        <source>Pitch actual</source>
        <translation>Current pitch</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Ajustar volume</source>
        <translation>Adjust volume</translation>
    </message>
    <message>
        <source>Volume actual</source>
        <translation>Current volume</translation>
    </message>
    <message>
        <source>Bypass do áudio</source>
        <translation>Audio bypass</translation>
    </message>
    <message>
        <source>Processamento no tempo</source>
        <translation>Time-domain processing</translation>
    </message>
    <message>
        <source>Processamento na frequência</source>
        <translation>Frequency-domain processing</translation>
    </message>
    <message>
        <source>Ficheiro actual</source>
        <translation>Current file</translation>
    </message>
    <message>
        <source>Ajuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Ajuda do %1</source>
        <translation>%1 Help</translation>
    </message>
    <message>
        <source>Opções</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Opções do %1</source>
        <translation>%1 Options</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Sair do %1</source>
        <translation>Exit %1</translation>
    </message>
    <message>
        <source>Não foi possível carregar o ficheiro de ajuda do %1</source>
        <translation>The %1 help file could not be loaded</translation>
    </message>
    <message>
        <source>Atraso que realmente se ouve durante o processamento: o atraso escolhido
mais o atraso dos buffers do dispositivo de áudio e do processamento do pitch.</source>
        <translation>The delay actually heard while processing: the chosen delay
plus the delay of the audio device buffers and of the pitch processing.</translation>
    </message>
    <message>
        <source>≈ %1 ms</source>
        <translation>≈ %1 ms</translation>
    </message>
    <message>
        <source>Bem vindo ao %1.
Neste momento não existem quaisquer dispositivos de áudio pré-definidos.
Por favor seleccione um dispositivo compatível do menu de opções da aplicação.</source>
        <translation>Welcome to %1.
No audio devices have been set up yet.
Please choose a compatible device in the application&apos;s options.</translation>
    </message>
    <message>
        <source>Ocorreu um erro ao carregar as definições dos dispositivos
de áudio utilizados pelo %1.
Por favor seleccione um dispositivo compatível do menu de opções da aplicação.</source>
        <translation>An error occurred while loading the settings of the audio
devices used by %1.
Please choose a compatible device in the application&apos;s options.</translation>
    </message>
    <message>
        <source>Desactivar bypass do áudio</source>
        <translation>Turn off audio bypass</translation>
    </message>
    <message>
        <source>Activar bypass do áudio</source>
        <translation>Turn on audio bypass</translation>
    </message>
    <message>
        <source>Restaurar o %1</source>
        <translation>Restore %1</translation>
    </message>
    <message>
        <source>Iniciar biofeedback</source>
        <translation>Start biofeedback</translation>
    </message>
    <message>
        <source>Parar reprodução</source>
        <translation>Stop playback</translation>
    </message>
    <message>
        <source>Parar biofeedback</source>
        <translation>Stop biofeedback</translation>
    </message>
    <message>
        <source>
Biofeedback de áudio activo.</source>
        <translation>
Audio biofeedback is running.</translation>
    </message>
    <message>
        <source>
Reprodução de àudio activa.</source>
        <translation>
Audio playback is running.</translation>
    </message>
    <message>
        <source>
Biofeedback de áudio inactivo.</source>
        <translation>
Audio biofeedback is stopped.</translation>
    </message>
    <message>
        <source>Escolheu terminar o %1. Tem a certeza?</source>
        <translation>You chose to exit %1. Are you sure?</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Não foi possível guardar as definições do %1 no ficheiro
%2
As modificações desta sessão não ficaram guardadas.</source>
        <translation>The %1 settings could not be saved to the file
%2
The changes made in this session were not saved.</translation>
    </message>
    <message>
        <source>Modificação de linguagem</source>
        <translation>Change language</translation>
    </message>
    <message>
        <source> Change Language</source>
        <translation> Change Language</translation>
    </message>
    <message>
        <source>This operation will restart %1.
Confirm?</source>
        <translation>This operation will restart %1.
Confirm?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Iniciar feedback de áudio</source>
        <translation>Start audio feedback</translation>
    </message>
    <message>
        <source>Parar feedback de áudio</source>
        <translation>Stop audio feedback</translation>
    </message>
    <message>
        <source>Gravar áudio para o ficheiro</source>
        <translation>Record audio to the file</translation>
    </message>
    <message>
        <source>Reproduzir ficheiro</source>
        <translation>Play file</translation>
    </message>
    <message>
        <source>Abrir ficheiro de áudio para reprodução</source>
        <translation>Open an audio file for playback</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Espaço</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>%1 ou %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>Setas: %1%2 a cada toque
PageUp/PageDown: %3%2
Home/End: %4%2 / %5%2</source>
        <translation>Arrow keys: %1%2 per press
PageUp/PageDown: %3%2
Home/End: %4%2 / %5%2</translation>
    </message>
    <message>
        <source>Escreva um valor inteiro de %1 a %2%3 e prima Enter.</source>
        <translation>Type a whole number from %1 to %2%3 and press Enter.</translation>
    </message>
    <message>
        <source>Não foi possível guardar as definições do %1 no ficheiro
%2
As modificações ficam em uso e o %1 tentará guardá-las de novo.</source>
        <translation>The %1 settings could not be saved to the file
%2
The changes stay in use and %1 will try to save them again.</translation>
    </message>
    <message>
        <source>mínimo ≈ %1 ms</source>
        <translation>minimum ≈ %1 ms</translation>
    </message>
    <message>
        <source>Com o atraso compensado, o atraso escolhido é o que se ouve. Abaixo do mínimo
que os buffers e o processamento permitem ouve-se o mínimo; um buffer menor
(nas opções) encurta-o.</source>
        <translation>With the compensated delay, the chosen delay is the one heard. Below the minimum
the buffers and the processing allow, the minimum is heard; a smaller buffer
(in the options) shortens it.</translation>
    </message>
    <message>
        <source>medido</source>
        <translation>measured</translation>
    </message>
    <message>
        <source>O disco tem espaço para cerca de %1 de gravação, menos do que o tempo máximo de gravação (%2).
A gravação pára quando o disco ficar cheio.</source>
        <translation>The disk has room for about %1 of recording, less than the maximum recording time (%2).
The recording stops when the disk is full.</translation>
    </message>
    <message>
        <source>Gravar mesmo assim</source>
        <translation>Record anyway</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Gravado até agora: %1 (%2)</source>
        <translation>Recorded so far: %1 (%2)</translation>
    </message>
    <message>
        <source>Tempo esgotado</source>
        <translation>Time is up</translation>
    </message>
    <message>
        <source>A gravação parou: chegou ao tempo máximo de gravação (%1).
O biofeedback continua.</source>
        <translation>The recording stopped: it reached the maximum recording time (%1).
The biofeedback goes on.</translation>
    </message>
    <message>
        <source>calculado</source>
        <translation>calculated</translation>
    </message>
    <message>
        <source>Representação temporal do sinal reproduzido</source>
        <translation>Waveform of the played signal</translation>
    </message>
    <message>
        <source>Representação espectral do sinal reproduzido</source>
        <translation>Spectrum of the played signal</translation>
    </message>
    <message>
        <source>O servidor JACK não está a correr, por isso o áudio não pode começar.
Inicie o servidor JACK (por exemplo no QjackCtl) e escolha &quot;Tentar de novo&quot;, ou escolha outra interface de áudio nas Opções.</source>
        <translation>The JACK server is not running, so the audio cannot start.
Start the JACK server (for example in QjackCtl) and choose &quot;Try again&quot;, or choose another audio interface in Options.</translation>
    </message>
    <message>
        <source>O servidor JACK parou durante a sessão e o áudio foi interrompido.
Inicie de novo o servidor JACK e escolha &quot;Tentar de novo&quot;. Uma gravação em curso ficou guardada até esse momento.</source>
        <translation>The JACK server stopped during the session and the audio was interrupted.
Start the JACK server again and choose &quot;Try again&quot;. A recording in progress was kept up to that moment.</translation>
    </message>
    <message>
        <source>O áudio parou durante a sessão: o dispositivo deixou de responder (foi desligado, ou outro programa tomou conta dele).
Verifique o dispositivo e escolha &quot;Tentar de novo&quot;, ou escolha outro nas Opções. Uma gravação em curso ficou guardada até esse momento.</source>
        <translation>The audio stopped during the session: the device stopped responding (it was unplugged, or another program took it over).
Check the device and choose &quot;Try again&quot;, or choose another one in Options. A recording in progress was kept up to that moment.</translation>
    </message>
    <message>
        <source>O servidor corre a %1 Hz; escolha %1 Hz nas Opções (as definições pedem %2 Hz), ou reinicie o servidor JACK a %2 Hz.</source>
        <translation>The server runs at %1 Hz; choose %1 Hz in Options (the settings ask for %2 Hz), or restart the JACK server at %2 Hz.</translation>
    </message>
    <message>
        <source>O dispositivo de áudio não trabalha a %1 Hz (trabalha a %2 Hz); escolha outra frequência de amostragem nas Opções.</source>
        <translation>The audio device does not work at %1 Hz (it works at %2 Hz); choose another sample rate in Options.</translation>
    </message>
    <message>
        <source>O dispositivo de áudio não trabalha a %1 Hz; escolha outra frequência de amostragem nas Opções.</source>
        <translation>The audio device does not work at %1 Hz; choose another sample rate in Options.</translation>
    </message>
    <message>
        <source>O ficheiro está a %1 Hz e o servidor JACK corre a %2 Hz: para o ouvir, reinicie o servidor a %1 Hz ou converta o ficheiro para %2 Hz.</source>
        <translation>The file is at %1 Hz and the JACK server runs at %2 Hz: to play it, restart the server at %1 Hz or convert the file to %2 Hz.</translation>
    </message>
    <message>
        <source>O ficheiro está a %1 Hz e o dispositivo de áudio trabalha a %2 Hz: converta o ficheiro para %2 Hz ou escolha outro dispositivo nas Opções.</source>
        <translation>The file is at %1 Hz and the audio device works at %2 Hz: convert the file to %2 Hz or choose another device in Options.</translation>
    </message>
    <message>
        <source>O sistema de áudio respondeu: %1</source>
        <translation>The audio system answered: %1</translation>
    </message>
    <message>
        <source>Verifique se o dispositivo está ligado e livre, e escolha &quot;Tentar de novo&quot;; ou escolha outro dispositivo nas Opções.</source>
        <translation>Check that the device is connected and free, and choose &quot;Try again&quot;; or choose another device in Options.</translation>
    </message>
    <message>
        <source>Tentar de novo</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Resolução de problemas</source>
        <translation>Troubleshooting</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Pare o biofeedback ou a reprodução antes de ouvir outra gravação.</source>
        <translation>Stop the biofeedback or the playback before listening to another recording.</translation>
    </message>
    <message>
        <source>Escrever por cima</source>
        <translation>Overwrite</translation>
    </message>
</context>
<context>
    <name>PlaybackBar</name>
    <message>
        <source>Posição na reprodução
Setas: %1 s
PageUp/PageDown: %2 s
Home/End: início / fim</source>
        <translation>Playback position
Arrows: %1 s
PageUp/PageDown: %2 s
Home/End: start / end</translation>
    </message>
    <message>
        <source>Posição na reprodução</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>Posição / duração do ficheiro</source>
        <translation>Position / length of the file</translation>
    </message>
    <message>
        <source>Continuar a reprodução</source>
        <translation>Resume playback</translation>
    </message>
    <message>
        <source>Pausa na reprodução</source>
        <translation>Pause playback</translation>
    </message>
</context>
<context>
    <name>PracticeDatabase</name>
    <message>
        <source>Não foi possível abrir nem criar o registo da prática em %1. A prática desta sessão não será registada.</source>
        <translation>The practice log at %1 could not be opened or created. This session&apos;s practice will not be logged.</translation>
    </message>
    <message>
        <source>O registo da prática em %1 não pôde ser lido nem posto de parte; ficou como estava e a prática desta sessão não será registada.</source>
        <translation>The practice log at %1 could not be read or moved aside; it was left as it is and this session&apos;s practice will not be logged.</translation>
    </message>
    <message>
        <source>O registo da prática em %1 foi escrito por uma versão mais recente do Tonvera Pro. Foi guardado como %2 (essa versão ainda o pode abrir) e começou um registo novo.</source>
        <translation>The practice log at %1 was written by a newer version of Tonvera Pro. It was kept as %2 (that version can still open it) and a new log was started.</translation>
    </message>
    <message>
        <source>O registo da prática em %1 está danificado e não pôde ser lido. Foi guardado como %2 e começou um registo novo.</source>
        <translation>The practice log at %1 is damaged and could not be read. It was kept as %2 and a new log was started.</translation>
    </message>
    <message>
        <source>O registo novo também não pôde ser criado; a prática desta sessão não será registada.</source>
        <translation>The new log could not be created either; this session&apos;s practice will not be logged.</translation>
    </message>
    <message>
        <source>O registo da prática em %1 não pôde ser preparado (disco cheio ou sem permissão de escrita?). A prática desta sessão não será registada.</source>
        <translation>The practice log at %1 could not be prepared (disk full or no permission to write?). This session&apos;s practice will not be logged.</translation>
    </message>
    <message>
        <source>O registo da prática em %1 está a ser usado por outro programa (outra janela do Tonvera Pro?). A prática desta sessão não será registada.</source>
        <translation>The practice log at %1 is in use by another program (another Tonvera Pro window?). This session&apos;s practice will not be logged.</translation>
    </message>
</context>
<context>
    <name>ProgressView</name>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>%1 semanas</source>
        <translation>%1 weeks</translation>
    </message>
    <message>
        <source>Ouvir a gravação</source>
        <translation>Play the recording</translation>
    </message>
    <message>
        <source>Exportar CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Guardar todas as sessões deste cliente num ficheiro CSV</source>
        <translation>Save all of this client&apos;s sessions in a CSV file</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Minutos de prática por dia</source>
        <translation>Minutes of practice per day</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Parâmetros usados</source>
        <translation>Parameters used</translation>
    </message>
    <message>
        <source>Atraso (ms)</source>
        <translation>Delay (ms)</translation>
    </message>
    <message>
        <source>Pitch (%)</source>
        <translation>Pitch (%)</translation>
    </message>
    <message>
        <source>Atraso</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Duração</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Modo</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Algoritmo</source>
        <translation>Algorithm</translation>
    </message>
    <message>
        <source>Gravação</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Progresso de %1 - %2</source>
        <translation>Progress of %1 - %2</translation>
    </message>
    <message>
        <source>Progresso de todas as sessões - %1</source>
        <translation>Progress of all sessions - %1</translation>
    </message>
    <message>
        <source>Biofeedback</source>
        <translation>Biofeedback</translation>
    </message>
    <message>
        <source>Reprodução</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>frequência</source>
        <translation>frequency</translation>
    </message>
    <message>
        <source>tempo</source>
        <translation>time</translation>
    </message>
    <message>
        <source>Sessões: %1 · minutos: %2</source>
        <translation>Sessions: %1 · minutes: %2</translation>
    </message>
    <message>
        <source>A gravação %1 já não existe.
Foi apagada ou mudada de pasta.</source>
        <translation>The recording %1 is no longer there.
It was deleted or moved to another folder.</translation>
    </message>
    <message>
        <source>todas as sessões</source>
        <translation>all sessions</translation>
    </message>
    <message>
        <source>Prática - %1.csv</source>
        <translation>Practice - %1.csv</translation>
    </message>
    <message>
        <source>Exportar o registo de prática</source>
        <translation>Export the practice log</translation>
    </message>
    <message>
        <source>Ficheiros CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Não foi possível criar o ficheiro %1:
%2</source>
        <translation>The file %1 could not be created:
%2</translation>
    </message>
    <message>
        <source>Não foi possível ler o registo de prática:
%1</source>
        <translation>The practice log could not be read:
%1</translation>
    </message>
    <message>
        <source>Não foi possível guardar o ficheiro %1:
%2</source>
        <translation>The file %1 could not be saved:
%2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Gravações Tonvera Pro</source>
        <translation>Tonvera Pro recordings</translation>
    </message>
</context>
<context>
    <name>RoundTripPanel</name>
    <message>
        <source>Ligue a saída à entrada com um cabo, ou encoste os auscultadores ao microfone.</source>
        <translation>Connect the output to the input with a cable, or hold the headphones to the microphone.</translation>
    </message>
    <message>
        <source>Medir o atraso</source>
        <translation>Measure the delay</translation>
    </message>
    <message>
        <source>Toca três vezes um som de teste baixo e mede quanto tempo demora a voltar à entrada: o atraso real dos dispositivos escolhidos.</source>
        <translation>Plays a quiet test sound three times and measures how long it takes to come back to the input: the real delay of the chosen devices.</translation>
    </message>
    <message>
        <source>Esquecer</source>
        <translation>Forget</translation>
    </message>
    <message>
        <source>Esquecer o atraso medido para estes dispositivos e definições</source>
        <translation>Forget the measured delay for these devices and settings</translation>
    </message>
    <message>
        <source>A medir o atraso…</source>
        <translation>Measuring the delay…</translation>
    </message>
    <message>
        <source>As três medições não coincidem: meça de novo.</source>
        <translation>The three tries do not agree: measure again.</translation>
    </message>
    <message>
        <source>Nenhum sinal ouvido: verifique o cabo ou aproxime os auscultadores do microfone.</source>
        <translation>No signal heard: check the cable or bring the headphones closer to the microphone.</translation>
    </message>
    <message>
        <source>Demasiado ruído: faça silêncio ou use um cabo, e meça de novo.</source>
        <translation>Too much noise: keep quiet or use a cable, and measure again.</translation>
    </message>
    <message>
        <source>Sinal saturado: baixe o volume de entrada e meça de novo.</source>
        <translation>The signal clipped: lower the input volume and measure again.</translation>
    </message>
    <message>
        <source>Não foi possível abrir os dispositivos escolhidos.</source>
        <translation>The chosen devices could not be opened.</translation>
    </message>
    <message>
        <source>Atraso medido: %1 ms (%2 amostras)</source>
        <translation>Measured delay: %1 ms (%2 samples)</translation>
    </message>
</context>
<context>
    <name>guiAppClass</name>
    <message>
        <source>Tonvera Pro</source>
        <translation>Tonvera Pro</translation>
    </message>
    <message>
        <source>Parâmetros de biofeedback</source>
        <translation>Biofeedback parameters</translation>
    </message>
    <message>
        <source>browse</source>
        <translation>browse</translation>
    </message>
    <message>
        <source>Atraso</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>Ajustar atraso</source>
        <translation>Adjust delay</translation>
    </message>
    <message>
        <source>Atraso actual</source>
        <translation>Current delay</translation>
    </message>
    <message>
        <source>40</source>
        <translation>40</translation>
    </message>
    <message>
        <source>120</source>
        <translation>120</translation>
    </message>
    <message>
        <source>200</source>
        <translation>200</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Modificar tonalidade</source>
        <translation>Change pitch</translation>
    </message>
    <message>
        <source>Pitch actual</source>
        <translation>Current pitch</translation>
    </message>
    <message>
        <source>-100</source>
        <translation>-100</translation>
    </message>
    <message>
        <source>-50</source>
        <translation>-50</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Ajustar volume</source>
        <translation>Adjust volume</translation>
    </message>
    <message>
        <source>Volume actual</source>
        <translation>Current volume</translation>
    </message>
    <message>
        <source>Bypass do áudio</source>
        <translation>Audio bypass</translation>
    </message>
    <message>
        <source>Processamento no tempo</source>
        <translation>Time-domain processing</translation>
    </message>
    <message>
        <source>Processamento na frequência</source>
        <translation>Frequency-domain processing</translation>
    </message>
    <message>
        <source>Gravar / Ouvir biofeedback</source>
        <translation>Record / Listen to biofeedback</translation>
    </message>
    <message>
        <source>Ficheiro actual</source>
        <translation>Current file</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Representação temporal do sinal de entrada</source>
        <translation>Waveform of the input signal</translation>
    </message>
    <message>
        <source>Representação espectral do sinal de entrada</source>
        <translation>Spectrum of the input signal</translation>
    </message>
    <message>
        <source>Ajuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Ajuda do Tonvera Pro</source>
        <translation>Tonvera Pro Help</translation>
    </message>
    <message>
        <source>Opções</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Opções do Tonvera Pro</source>
        <translation>Tonvera Pro Options</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Sair do Tonvera Pro</source>
        <translation>Exit Tonvera Pro</translation>
    </message>
</context>
</TS>

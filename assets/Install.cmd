@echo off
rem Installs Syncor: the VST 2.4 and VST 3 plug-ins for every user of this computer, and the styles and help texts
rem that they read from the application-data folder for the account that runs this script.
rem
rem   Install.cmd [VST2FOLDER]
rem
rem VST2FOLDER is where the host looks for VST 2.4 plug-ins; without it, "VstPlugins" in the programs folder.
setlocal EnableExtensions DisableDelayedExpansion

set "source=%~dp0"
set "script=%~nx0"
rem Started from Explorer, whose command line names this script, the console closes as soon as the script ends,
rem before anyone could read it. The command line is read without its own quotes and only inside ours, so that an
rem "&" in the name of the package's folder stays text and cannot start a command.
set "pause_at_end="
set "started_by="
if defined cmdcmdline set "started_by=%cmdcmdline:"=%"
if defined started_by call set "without_script=%%started_by:%~nx0=%%"
if defined started_by if /i not "%without_script%"=="%started_by%" set "pause_at_end=1"

if "%~1"=="/?" goto usage
if not "%~2"=="" goto usage

rem The plug-ins are 64-bit: their folders are the 64-bit ones, even from a 32-bit console.
set "programs=%ProgramFiles%"
if defined ProgramW6432 set "programs=%ProgramW6432%"
set "common=%CommonProgramFiles%"
if defined CommonProgramW6432 set "common=%CommonProgramW6432%"

set "vst2=%programs%\VstPlugins"
if not "%~1"=="" set "vst2=%~f1"
rem Without its last backslash, so that joining a name never doubles one: a drive root becomes "D:" and is read as "D:\".
if "%vst2:~-1%"=="\" set "vst2=%vst2:~0,-1%"
set "vst3=%common%\VST3"
set "data=%APPDATA%\Korvane"

if not defined APPDATA (
    echo The variable APPDATA is not set, so there is no application-data folder to install into.
    goto failed
)
for %%f in ("Syncor.dll" "Syncor.vst3\Contents\x86_64-win\Syncor.vst3" "Korvane\RTexturedStyles\Default.rrf") do (
    if not exist "%source%%%~f" (
        echo %%~f is missing beside this script. Unpack the whole package and run the script from there.
        goto failed
    )
)

echo Installing Syncor from "%source%"
rem The data first: it needs no administrator, and without it in this account's folder the editor cannot open.
call :copy_folder "Korvane" "%data%" "the styles and help texts"
if errorlevel 1 goto failed
call :copy_file "Syncor.dll" "%vst2%" "the VST 2.4 plug-in"
if errorlevel 1 goto failed
call :copy_folder "Syncor.vst3" "%vst3%\Syncor.vst3" "the VST 3 plug-in"
if errorlevel 1 goto failed
echo.
echo Syncor is installed. Let the host scan its plug-in folders again, then insert Syncor on each track to align.
set "status=0"
goto end

:usage
echo Installs Syncor: the VST 2.4 plug-in into VST2FOLDER, the VST 3 plug-in into "%%CommonProgramFiles%%\VST3"
echo and its styles and help texts into "%%APPDATA%%\Korvane".
echo.
echo   %script% [VST2FOLDER]
echo.
echo Without VST2FOLDER, the VST 2.4 plug-in goes to "%%ProgramFiles%%\VstPlugins".
set "status=2"
goto end

:failed
echo.
echo Syncor is NOT installed completely.
set "status=1"

:end
if defined pause_at_end pause
exit /b %status%

rem copy_file NAME FOLDER WHAT: copies NAME from the package into FOLDER, which it makes when it is missing.
:copy_file
call :is_folder "%~2"
if errorlevel 1 mkdir "%~2" 2>nul
call :is_folder "%~2"
if errorlevel 1 (
    echo Could not make the folder "%~2" for %~3.
    call :advice
    exit /b 1
)
rem A folder of the same name would take the copy inside it.
set "copied="
call :is_folder "%~2\%~1"
if errorlevel 1 copy /y /b "%source%%~1" "%~2\%~1" >nul 2>&1 && set "copied=1"
if not defined copied (
    echo Could not copy %~3 to "%~2\%~1".
    call :advice
    exit /b 1
)
echo Copied %~3 to "%~2\%~1"
exit /b 0

rem copy_folder NAME TARGET WHAT: copies the folder NAME of the package, with all it holds, into the folder TARGET.
:copy_folder
rem A file in the place of TARGET would have the copy ask whether TARGET names a file, and wait for an answer.
call :is_folder "%~2"
if errorlevel 1 if exist "%~2" goto copy_folder_failed
xcopy "%source%%~1" "%~2\" /e /i /q /y /r <nul >nul 2>&1
if errorlevel 1 goto copy_folder_failed
echo Copied %~3 to "%~2"
exit /b 0
:copy_folder_failed
echo Could not copy %~3 to "%~2".
call :advice
exit /b 1

rem is_folder FOLDER: succeeds when FOLDER is a folder. It reads the attributes: not every command interpreter finds
rem a drive root with "if exist", and some take a file for a folder when its name ends in a backslash.
:is_folder
set "attributes=-"
for %%f in ("%~1\") do set "attributes=%%~af-"
if "%attributes:~0,1%"=="d" exit /b 0
exit /b 1

:advice
echo Close every host that has Syncor loaded. The programs folder takes new files only from an administrator:
echo right-click %script% and choose "Run as administrator", or name a folder of your own for the VST 2.4 plug-in.
exit /b 0

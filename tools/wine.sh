# Sourced by ./dev: a throw-away Wine prefix and X server that can reach nothing outside the build folder.

# Wine as Debian packages it starts without a preloader, which would keep the fixed addresses of Windows free before
# anything else is mapped. With the address space randomised, about one start in five thousand finds the page of the
# shared user data taken and ends at once with status 1, saying so only where Wine's error messages are on ("failed
# to map the shared user data"). Every Wine process of ours starts from a fixed layout, also those that ctest starts.
wine() { fixed_layout wine "$@"; }

# Starts both, with `$1` as the drive D:, and ends them when the script exits. Given a folder `$2`, it makes a new
# prefix there, which it removes at the end: a computer on which nothing of Syncor has run before.
start_wine() {
    [[ -z ${xvfb_pid:-} ]] || return 0
    fresh_prefix=${2:-}
    export WINEPREFIX=${fresh_prefix:-$root/build/wine} WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' LC_ALL=C.UTF-8
    trap stop_wine EXIT

    local display_file=$root/build/display
    : >"$display_file"
    # SYNCOR_SCREEN gives the screen another size, such as 1024x768.
    Xvfb -displayfd 3 -screen 0 "${SYNCOR_SCREEN:-1600x1200}x24" -nolisten tcp -noreset 3>"$display_file" &>/dev/null &
    xvfb_pid=$!
    until [[ -s $display_file ]]; do
        kill -0 $xvfb_pid || fail "Xvfb did not start."
        sleep 0.1
    done
    DISPLAY=:$(<"$display_file")
    export DISPLAY

    [[ -z $fresh_prefix && -f $WINEPREFIX/ready ]] || create_wine_prefix
    # The data folders as they stand, unless a test process chooses folders of its own. What such a process left when
    # it was killed goes once it is old enough to belong to no running test.
    SYNCOR_TEST_USER='C:\users\'$(<"$WINEPREFIX/user") SYNCOR_TEST_COMMON='C:\ProgramData'
    export SYNCOR_TEST_USER SYNCOR_TEST_COMMON
    find "$WINEPREFIX"/drive_c/users/*/Temp -maxdepth 1 -name 'syncor-process-*' -mmin +120 -exec rm -rf {} + || true
    ln -sfn "$1" "$WINEPREFIX/dosdevices/d:"
    # A server that stays makes each start quick. Its services must not inherit the pipes of a test.
    wineserver -p &>/dev/null </dev/null || true
    wine wineboot &>/dev/null </dev/null
    hold_desktop "$1/bin/hold_desktop.exe"
}

# The first program that needs the desktop starts the desktop's own process and hands it its error output, and that
# process lives on while other programs use the desktop: started by a test, it would keep the test's output open, and
# ctest would wait for it long after the test had ended. The desktop is started here instead, by a program whose
# output leads nowhere and which stays on it until the end.
hold_desktop() {
    local ready=$WINEPREFIX/desktop-ready holder
    [[ -f $1 ]] || fail "$1 is missing: build it first."
    : >"$ready"
    wine "$1" >"$ready" 2>/dev/null </dev/null &
    holder=$!
    until [[ -s $ready ]]; do
        kill -0 $holder &>/dev/null || fail "The desktop of Wine did not start."
        sleep 0.1
    done
}

stop_wine() {
    wineserver -k &>/dev/null || true
    kill "$xvfb_pid" &>/dev/null || true
    [[ -z ${fresh_prefix:-} ]] || rm -rf "$fresh_prefix"
}

create_wine_prefix() {
    rm -rf "$WINEPREFIX"
    {
        wine wineboot --init
        # Xvfb has no window manager, and Wine would wait for one.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
        # A crash must end the program, not open a dialog.
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
        # The user's and the common data folders follow two variables, so that each test process can have its own.
        local folders='Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' name path
        for name in 'AppData=AppData\Roaming' 'Local AppData=AppData\Local' 'Personal=Documents'; do
            path=${name#*=}
            wine reg add "HKCU\\$folders" /v "${name%%=*}" /t REG_EXPAND_SZ /d "%SYNCOR_TEST_USER%\\$path" /f
        done
        wine reg add "HKLM\\$folders" /v 'Common AppData' /t REG_EXPAND_SZ /d '%SYNCOR_TEST_COMMON%' /f
        wineserver -w
    } &>"$root/build/wine.log" </dev/null || fail "The Wine prefix could not be made; see build/wine.log."

    # Tests delete folder trees: no drive or link may lead out of the build folder.
    find "$WINEPREFIX/dosdevices" -mindepth 1 ! -name c: -delete
    find "$WINEPREFIX/drive_c/users" -type l -exec sh -c 'rm "$1" && mkdir "$1"' sh {} \;
    find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 ! -name Public -printf '%f\n' -quit >"$WINEPREFIX/user"
    touch "$WINEPREFIX/ready"
}

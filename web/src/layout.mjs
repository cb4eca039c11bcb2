// The page's layout on any screen: the 80x25 grid as large as it fits beside the keypad in
// landscape or above it in portrait, never under it, and a hint to turn a phone held upright.
import { createKeypad } from './keypad.mjs';

// Below this many pixels a column, 80 columns are too small to read comfortably.
export const TURN_HINT_CELL_WIDTH = 6;
export const TURN_HINT = 'Поверните устройство горизонтально: так экран будет крупнее';

export function arrangementFor(width, height) {
    return width >= height ? 'beside' : 'below';
}

// The scale that makes a box of `natural` size fit `available`, keeping its proportions.
export function fitScale(natural, available) {
    if (!(natural.width > 0 && natural.height > 0)) return 1;
    return Math.max(0, Math.min(available.width / natural.width, available.height / natural.height));
}

function toggle(document, label, pressed, onChange) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.setAttribute('aria-pressed', String(pressed));
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
        const on = button.getAttribute('aria-pressed') !== 'true';
        button.setAttribute('aria-pressed', String(on));
        onChange(on);
    });
    return button;
}

// Wraps `grid` (the element the terminal draws in, at its natural size) in the page's layout.
// `send(code)` takes the keypad's keys; `setScreenReader(on)` switches the terminal's text mode.
export function createShell({ document, window, grid, send, setScreenReader, touch }) {
    const shell = document.createElement('div');
    shell.className = 'veldoran-shell';
    const hint = document.createElement('p');
    hint.className = 'veldoran-turn-hint';
    hint.setAttribute('role', 'status');
    hint.textContent = TURN_HINT;
    hint.hidden = true;
    const area = document.createElement('div');
    area.className = 'veldoran-grid-area';
    const frame = document.createElement('div');
    frame.className = 'veldoran-grid-frame';
    grid.replaceWith(shell);
    frame.append(grid);
    area.append(frame);
    const panel = document.createElement('div');
    panel.className = 'veldoran-panel';
    const controls = document.createElement('div');
    controls.className = 'veldoran-controls';
    const keypad = createKeypad(document, send);
    keypad.hidden = !touch;
    controls.append(
        toggle(document, 'Клавиатура', touch, (on) => {
            keypad.hidden = !on;
            layout();
        }),
        toggle(document, 'Чтение с экрана', false, (on) => setScreenReader(on)),
    );
    panel.append(controls, keypad);
    shell.append(hint, area, panel);

    function viewport() {
        const visual = window.visualViewport;
        return visual ? { width: visual.width, height: visual.height }
                      : { width: window.innerWidth, height: window.innerHeight };
    }

    function layout() {
        const { width, height } = viewport();
        const arrangement = arrangementFor(width, height);
        shell.dataset.arrangement = arrangement;
        const natural = { width: grid.offsetWidth, height: grid.offsetHeight };
        // The hint's own line is taken out of the room only where it shows.
        hint.hidden = true;
        let scale = fitScale(natural, { width: area.clientWidth, height: area.clientHeight });
        if (arrangement === 'below' && (scale * natural.width) / 80 < TURN_HINT_CELL_WIDTH) {
            hint.hidden = false;
            scale = fitScale(natural, { width: area.clientWidth, height: area.clientHeight });
        }
        grid.style.transform = `scale(${scale})`;
        frame.style.width = `${natural.width * scale}px`;
        frame.style.height = `${natural.height * scale}px`;
    }

    const observer = new window.ResizeObserver(() => layout());
    observer.observe(area);
    observer.observe(grid);
    window.visualViewport?.addEventListener('resize', layout);
    window.addEventListener('resize', layout);
    layout();
    return { shell, panel, controls, keypad, hint, layout };
}

// The on-screen keypad: every answer the program asks for is a number and ENTER, so these keys
// are all a phone needs, and they spare it the soft keyboard (which can double a typed digit).

// Each key sends the code the page's keyboard would send for it: printable ASCII as itself.
// Four columns, as on a numeric keypad: 7 8 9 ⌫ / 4 5 6 Esc / 1 2 3 - / 0 . ENTER.
export const KEYPAD_KEYS = [
    { label: '7', code: 55 },
    { label: '8', code: 56 },
    { label: '9', code: 57 },
    { label: '⌫', code: 8, name: 'Стереть знак' },
    { label: '4', code: 52 },
    { label: '5', code: 53 },
    { label: '6', code: 54 },
    { label: 'Esc', code: 27, name: 'Esc: стереть строку' },
    { label: '1', code: 49 },
    { label: '2', code: 50 },
    { label: '3', code: 51 },
    { label: '-', code: 45, name: 'Минус' },
    { label: '0', code: 48 },
    { label: '.', code: 46, name: 'Точка' },
    { label: 'ENTER', code: 13, span: 2 },
];

// Builds the keypad; `send(code)` gets one code for each press.
export function createKeypad(document, send) {
    const keypad = document.createElement('div');
    keypad.className = 'veldoran-keypad';
    keypad.setAttribute('role', 'group');
    keypad.setAttribute('aria-label', 'Клавиатура для ответов');
    for (const key of KEYPAD_KEYS) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = key.label;
        button.dataset.code = String(key.code);
        if (key.name) button.setAttribute('aria-label', key.name);
        if (key.span) button.style.gridColumn = `span ${key.span}`;
        // Keeps the focus where it was: a focused key would be pressed again by a physical
        // Enter or space, and a focused grid would bring up the soft keyboard.
        button.addEventListener('pointerdown', (event) => event.preventDefault());
        button.addEventListener('click', () => send(key.code));
        keypad.append(button);
    }
    return keypad;
}

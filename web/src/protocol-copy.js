// "Копировать протокол": the last consultation's protocol block to the clipboard. Where the
// page may not write there (file://, a browser that asks first), the block shows selected in a
// window of its own, ready to copy by hand. Nothing is kept beyond the page or sent anywhere.

export const COPY_LABEL = 'Копировать протокол';
const COPIED_LABEL = 'Протокол скопирован';
const COPIED_SHOWN_MS = 2000;

function fallbackDialog(document, focusProgram) {
  const dialog = document.createElement('dialog');
  dialog.className = 'protocol';
  dialog.setAttribute('aria-label', 'Протокол консультации');
  const note = document.createElement('p');
  note.textContent = 'Скопировать в буфер обмена не удалось: текст выделен, скопируйте его сами.';
  const text = document.createElement('textarea');
  text.readOnly = true;
  text.spellcheck = false;
  // The text is there to be selected, not typed into: no soft keyboard.
  text.setAttribute('inputmode', 'none');
  text.setAttribute('aria-label', 'Текст протокола');
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'Закрыть';
  close.addEventListener('click', () => dialog.close());
  // Where the browser does not give the focus back itself.
  dialog.addEventListener('close', focusProgram);
  dialog.append(note, text, close);
  document.body.append(dialog);
  return { dialog, text };
}

// Builds the button (hidden until the first block comes). `offer(block)` makes `block` the one
// to copy; `showing` is true while the fallback window is open, when keys belong to it. Once
// the block is copied, or its window closed, `focusProgram()` gives the keys back to the program.
export function createProtocolCopy({ document, navigator, focusProgram }) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'protocol-copy';
  button.textContent = COPY_LABEL;
  button.hidden = true;
  const fallback = fallbackDialog(document, focusProgram);
  let block = '';
  let labelTimer = null;

  const copied = () => {
    button.textContent = COPIED_LABEL;
    clearTimeout(labelTimer);
    labelTimer = setTimeout(() => (button.textContent = COPY_LABEL), COPIED_SHOWN_MS);
  };
  const showSelected = () => {
    fallback.text.value = block;
    // The window gives the focus back to where it was when it opened, at once, when it closes.
    focusProgram();
    fallback.dialog.showModal();
    fallback.text.focus();
    fallback.text.select();
    fallback.text.scrollTop = 0;
  };

  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(block);
      copied();
      focusProgram();
    } catch {
      showSelected();
    }
  });

  return {
    button,
    offer(text) {
      block = text;
      button.hidden = false;
    },
    get showing() {
      return fallback.dialog.open;
    },
  };
}

// The PC text-mode palette, PC colour 0..15: black, blue, green, cyan, red, magenta, brown,
// grey, then their bright forms.
export const PC_COLOURS = [
  '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
];
export const PC_BLUE = 1;
export const PC_GREY = 7;
export const PC_WHITE = 15;

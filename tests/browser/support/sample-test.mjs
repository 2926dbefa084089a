// The answer sheet of the sample test (data/Samples/demo): for each question, by its position in
// the test file (the owner id of its inputs), its kind, right answers and wrong ones. Choices are
// answer positions in the file; typed and selected answers go in answer order.
export const sheet = {
  0: { kind: 'single', right: 1, wrong: 0 },
  1: { kind: 'check', right: [0, 2, 4], wrong: [1] },
  2: { kind: 'text', right: ['треугольник', 'Квадрат'], wrong: ['круг', 'ромб'] },
  3: { kind: 'number', right: ['5'], wrong: ['7'] },
  4: { kind: 'box', right: ['метр', 'килограмм', 'секунда', 'квадратный метр'], wrong: ['секунда', 'метр', 'квадратный метр', 'килограмм'] },
  5: { kind: 'number', right: ['0,25', '0.6'], wrong: ['1,4', '3,5'] },
  6: { kind: 'number', right: ['9'], wrong: ['6'] },
  7: { kind: 'single', right: 1, wrong: 0 },
  8: { kind: 'number', right: ['22'], wrong: ['70'] },
  9: { kind: 'check', right: [0, 2], wrong: [1] },
  10: { kind: 'single', right: 1, wrong: 2 },
  11: { kind: 'text', right: ['Сумма'], wrong: ['разность'] },
};

// The sections in file order and the questions each can show.
export const warmup = [0, 1];
export const geometry = [2, 3, 4, 5];
// The last section draws by level: full points in geometry give the hardest pool, none the easiest.
export const levelPools = { maximum: [6, 7], middle: [8, 9], minimum: [10, 11] };

export const marks = ['неудовлетворительно', 'удовлетворительно', 'хорошо', 'отлично'];

// Texts that exist only in the test file's right values and must never reach an examinee's page.
export const secretTexts = ['сумм\\*', '\\*', '\\?', 'right=', 'maxrating'];

// English function words, which the lexical database leaves out: the part of
// speech for each, with a short sense used for the Lorvan file's glosses.

export const PRONOUNS = [
  'i', 'me', 'my', 'mine', 'myself', 'you', 'your', 'yours', 'yourself', 'yourselves', 'he', 'him',
  'his', 'himself', 'she', 'her', 'hers', 'herself', 'it', 'its', 'itself', 'we', 'us', 'our', 'ours',
  'ourselves', 'they', 'them', 'their', 'theirs', 'themselves', 'who', 'whom', 'whose', 'which',
  'what', 'whoever', 'whatever', 'whichever', 'these', 'those', 'anybody', 'anyone', 'anything',
  'everybody', 'everyone', 'everything', 'nobody', 'nothing', 'somebody', 'someone', 'something',
  'oneself', 'thou', 'thee', 'thy', 'ye',
];

export const PREPOSITIONS = [
  'about', 'above', 'across', 'after', 'against', 'along', 'amid', 'among', 'around', 'at', 'before',
  'behind', 'below', 'beneath', 'beside', 'besides', 'between', 'beyond', 'by', 'despite', 'down',
  'during', 'except', 'for', 'from', 'in', 'inside', 'into', 'like', 'near', 'of', 'off', 'on', 'onto',
  'opposite', 'outside', 'over', 'past', 'per', 'since', 'through', 'throughout', 'till', 'to',
  'toward', 'towards', 'under', 'underneath', 'until', 'unto', 'upon', 'via', 'with', 'within',
  'without', 'amongst', 'behold', 'beneath',
];

export const CONJUNCTIONS = [
  'and', 'but', 'or', 'nor', 'because', 'although', 'though', 'unless', 'whereas', 'while', 'if',
  'whether', 'than', 'lest', 'whilst', 'whereby', 'wherever', 'whenever',
];

export const DETERMINERS = ['the', 'every', 'each', 'some', 'any', 'either', 'neither', 'several', 'both'];

export const INTERJECTIONS = ['alas', 'hello', 'hurrah', 'oh', 'ouch', 'hush', 'bravo', 'farewell'];
